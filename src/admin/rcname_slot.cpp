// The rcname file as one slot for every user: judged, flagged, and put
// right by "add" and "access".
#include "rcname_slot.h"

#include "admin_report.h"
#include "job_source.h"
#include "printer_access.h"

#include "bounded_read.h"
#include "durable_file.h"
#include "failure.h"
#include "file_paths.h"
#include "printer_paths.h"
#include "quoting.h"
#include "regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qzadmin {

using qz::Escaped;
using qz::Printable;
using qz::UserName;
namespace {

constexpr mode_t kSlotMode = 0777;

SlotState Judge(const struct stat &info, uid_t nOwner)
{
	if (!S_ISREG(info.st_mode))
		return SlotState::kNotAFile;
	if (info.st_uid != nOwner)
		return SlotState::kUserOwned;
	if (info.st_nlink != 1)
		return SlotState::kExtraNames;
	if ((info.st_mode & 07777) != kSlotMode)
		return SlotState::kMode;
	return SlotState::kSound;
}

std::string KindOf(mode_t nMode)
{
	if (S_ISLNK(nMode))
		return "symbolic link";
	if (S_ISDIR(nMode))
		return "folder";
	return "special file";
}

// What was there, for the line that says what "access" replaced.
std::string Before(const RcnameSlot &slot)
{
	std::string text = DescribeAccess(slot.info);
	if (!S_ISREG(slot.info.st_mode))
		return KindOf(slot.info.st_mode) + ", " + text;
	if (slot.info.st_nlink != 1)
		text += ", " + std::to_string(slot.info.st_nlink) + " names";
	return text;
}

// The path the old file names, into *pText, when the file is nOwner's and
// readable by all (so copying it shows nobody anything new) and holds one
// absolute path as the job rule reads one; otherwise *pText stays.
void KeepNamedPath(const std::string &path, uid_t nOwner, std::string *pText)
{
	const qz::UniqueFd fd = qz::OpenRegularFile(path.c_str(),
	    O_RDONLY | O_NOFOLLOW);
	struct stat info;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 ||
	    info.st_uid != nOwner || (info.st_mode & S_IROTH) == 0)
		return;
	char szText[qz::kPathSize];
	const ssize_t n = qz::ReadUpTo(fd.Get(), szText, sizeof szText);
	if (n <= 0 || static_cast<std::size_t>(n) == sizeof szText ||
	    szText[0] != '/' ||
	    std::memchr(szText, '\0', static_cast<std::size_t>(n)) != nullptr)
		return;
	pText->assign(szText, static_cast<std::size_t>(n));
}

// Where the folder itself is missing (a chroot, an image being built),
// no user can make the file first either: said, and no failure.
int NotPut(const std::string &path, bool bAbsent)
{
	const std::string folder(qz::FolderOf(path));
	struct stat info;
	if (bAbsent && qz::LastFailure().nErrno == ENOENT &&
	    ::lstat(folder.c_str(), &info) != 0 && errno == ENOENT) {
		Warn("no rcname file made: " + Escaped(folder) + " does not exist");
		return 0;
	}
	return FailOn(1, bAbsent ? "cannot create" : "cannot replace", path);
}

} // namespace

bool LookAtSlot(const std::string &name, uid_t nOwner, RcnameSlot *pSlot)
{
	char szPath[qz::kPathSize];
	if (!qz::BuildRcnamePath(name.c_str(), szPath))
		return false;
	pSlot->path = szPath;
	if (::lstat(szPath, &pSlot->info) == 0) {
		pSlot->state = Judge(pSlot->info, nOwner);
	} else if (errno == ENOENT) {
		pSlot->state = SlotState::kAbsent;
	} else {
		(void)qz::Fail("lstat");
		pSlot->state = SlotState::kUnknown;
	}
	return true;
}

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
		const nlink_t nOther = slot.info.st_nlink - 1;
		return head + " has " + std::to_string(nOther) + " other name" +
		    (nOther == 1 ? "" : "s") + ", a hard link someone made (" +
		    access + " gives it one name again)";
	}
	case SlotState::kNotAFile:
		return head + " is a " + KindOf(slot.info.st_mode) + " of " + owner +
		    ", not a file" + (S_ISLNK(slot.info.st_mode) ? others :
		    ": setting runs of other users will fail until root removes it");
	case SlotState::kMode:
		std::snprintf(szMode, sizeof szMode, "%04o",
		    static_cast<unsigned>(slot.info.st_mode & 07777));
		return head + " has mode " + szMode + ", not 0777 (" + access +
		    " repairs it)";
	default:
		return "";
	}
}

int SettleSlot(const std::string &name, bool *pbCreated)
{
	const uid_t nOwner = ::geteuid();
	char szRc[qz::kPathSize];
	RcnameSlot slot;
	if (!qz::BuildRcPath(name.c_str(), szRc) ||
	    !LookAtSlot(name, nOwner, &slot))
		return Fail(1, "path too long for printer " + name);
	const bool bAbsent = slot.state == SlotState::kAbsent;
	if (pbCreated != nullptr)
		*pbCreated = false;
	if (slot.state == SlotState::kSound)
		return 0;
	if (slot.state == SlotState::kUnknown)
		return FailOn(1, "cannot look at", slot.path);
	std::string text = szRc;
	if (slot.state == SlotState::kExtraNames ||
	    slot.state == SlotState::kMode)
		KeepNamedPath(slot.path, nOwner, &text);
	// A rename: whatever is there (a link included) goes in one step, and
	// a run updating the old file in place writes a file nobody reads.
	if (qz::ReplaceFileDurably(slot.path.c_str(), text,
	    RcnameFileAccess()) != 0)
		return NotPut(slot.path, bAbsent);
	struct stat after;
	if (bAbsent) {
		if (pbCreated != nullptr)
			*pbCreated = true;
		std::printf("created %s\n", Escaped(slot.path).c_str());
	} else if (::lstat(slot.path.c_str(), &after) == 0) {
		std::printf("%s: %s -> %s\n", Escaped(slot.path).c_str(),
		    Before(slot).c_str(), DescribeAccess(after).c_str());
	} else {
		(void)qz::Fail("lstat");
		return FailOn(1, "cannot look at", slot.path);
	}
	return 0;
}

} // namespace qzadmin
