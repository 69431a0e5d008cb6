// The rcname file as "show" tells of it.
#include "rcname_slot.h"

#include "job_source.h"
#include "printer_place.h"
#include "quoting.h"

#include <cstdio>

namespace qzadmin {

using qz::Escaped;
using qz::Printable;
using qz::UserName;

// The words go into show's JSON as "problem", so changing one changes that output. States without
// a case, kAbsent and kUnknown among them, give nullptr, which a caller must test before making a
// string of it.
const char *SlotProblem(SlotState state)
{
	switch (state) {
	case SlotState::kUserOwned:
		return "owned_by_user";
	case SlotState::kExtraNames:
		return "extra_names";
	case SlotState::kNotAFile:
		return "not_a_file";
	case SlotState::kMode:
		return "mode";
	default:
		return nullptr;
	}
}

// Covers the same four states as SlotProblem(); a new one belongs in both.
std::string SlotWarning(const std::string &printer, const RcnameSlot &slot)
{
	const std::string head = "Warning: " + Escaped(slot.path);
	const std::string owner = Printable(UserName(slot.info.st_uid));
	const std::string access = "\"qzprintconf-admin access " + printer + "\"";
	const std::string others = ": setting runs of other users will fail "
	    "until root runs " + access;
	char szMode[8];
	switch (slot.state) {
	case SlotState::kUserOwned:
		return head + " belongs to " + owner + others;
	case SlotState::kExtraNames: {
		// The link count includes the file's own name: 3 links are "2 other names", 2 are "1 other
		// name".
		const nlink_t nOther = slot.info.st_nlink - 1;
		return head + " has " + std::to_string(nOther) + " other name" +
		    (nOther == 1 ? "" : "s") + ", a hard link someone made (" +
		    access + " gives it one name again)";
	}
	// A symbolic link gets the advice to run "access"; other kinds must be removed by root.
	case SlotState::kNotAFile:
		return head + " is a " + qz::KindOfNode(slot.info.st_mode) + " of " + owner +
		    ", not a file" + (S_ISLNK(slot.info.st_mode) ? others :
		    ": setting runs of other users will fail until root removes it");
	case SlotState::kMode:
		// The mask drops the file type bits, so 0100644 prints as "0644"; four digits and the
		// terminator fit szMode.
		std::snprintf(szMode, sizeof szMode, "%04o",
		    static_cast<unsigned>(slot.info.st_mode & 07777));
		return head + " has mode " + szMode + ", not 0777 (" + access +
		    " repairs it)";
	default:
		return "";
	}
}

} // namespace qzadmin
