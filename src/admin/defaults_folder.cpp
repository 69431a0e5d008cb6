// Every user's own defaults as root is told of them.
#include "defaults_folder.h"

#include "admin_report.h"
#include "setup_report.h"

#include "job_source.h"
#include "printer_place.h"
#include "quoting.h"

namespace qzadmin {

using qz::DefaultsEntry;
using qz::DefaultsText;
using qz::EntryKind;
using qz::Escaped;
using qz::JobSource;
using qz::Printable;
using qz::UserName;

// Surveys the files in which users keep their own defaults for a printer and sorts them into users
// whose defaults are read and sentences on why others are not. SurveyDefaults classifies each
// entry by its lstat result and has TakeoverText word the takeovers. The folder itself is made by
// a separate function that only warns on failure.
std::string TakeoverText(const DefaultsEntry &entry, const struct stat &info)
{
	const std::string user = UserName(entry.nUid);
	if (entry.bTemporary)
		return Escaped(entry.path) + " belongs to " +
		    Printable(UserName(info.st_uid)) + ", not to " + Printable(user) +
		    ": it holds the name of " + Printable(user) + "'s temporary "
		    "file";
	if (!S_ISREG(info.st_mode))
		return Escaped(entry.path) + " is not a regular file: " +
		    Printable(user) + "'s own defaults cannot be set";
	if (info.st_uid != entry.nUid)
		return Escaped(entry.path) + " belongs to " +
		    Printable(UserName(info.st_uid)) + ", not to " + Printable(user) +
		    ": it blocks " + Printable(user) + "'s own defaults";
	// What is left here is a regular file with the right owner.
	return Escaped(entry.path) + " has another name (a hard link): it is "
	    "not read as " + Printable(user) + "'s own defaults";
}

// Appends to both lists without clearing them. Blocked entries still give 0; only a failed listing
// returns what SaySteps makes of its steps.
int SurveyDefaults(const qz::PrinterPlace &place, qz::FilterUser *pReader,
    std::vector<std::string> *pUsers, std::vector<std::string> *pBlocked)
{
	const std::string printer = place.szName;
	std::vector<DefaultsEntry> entries;
	qz::SetupSteps steps;
	if (qz::ListDefaults(place, &entries, &steps) != 0)
		return SaySteps(steps, printer);
	for (const DefaultsEntry &entry : entries) {
		struct stat info;
		// lstat judges a symbolic link itself, not its target. An entry that cannot be examined,
		// such as one removed since the listing, is skipped.
		if (::lstat(entry.path.c_str(), &info) != 0)
			continue;
		const EntryKind kind = qz::KindOf(entry, info);
		if (kind == EntryKind::kTakeover)
			pBlocked->push_back(TakeoverText(entry, info) +
			    " (\"qzprintconf-admin access " + printer + "\" clears it)");
		if (kind == EntryKind::kOtherUser)
			pBlocked->push_back(Escaped(entry.path) + " was written for " +
			    Printable(qz::ReadRecordedUser(entry.path.c_str())) +
			    ", an earlier user of its uid: it is not read as " +
			    Printable(UserName(entry.nUid)) + "'s own defaults "
			    "(\"qzprintconf-admin access " + printer + " --prune\" "
			    "removes it)");
		// A user's presets are listed with the printer's (preset_list.h).
		if (kind != EntryKind::kOwn || !entry.preset.empty())
			continue;
		// Listed only when their jobs read it, as a job judges it.
		JobSource source;
		source.user = UserName(entry.nUid);
		source.printer = printer;
		qz::ReadOwnDefaults(place, g_RcInfo, entry.nUid, pReader,
		    &source.defaults);
		// The filter user's name is filled in for this state only, before DefaultsText words the
		// source.
		if (source.defaults.state == qz::DefaultsState::kFilterCannot)
			source.filterUser = pReader->Name();
		// A user with no defaults (kNone) goes on neither list.
		if (source.defaults.IsRead())
			pUsers->push_back(source.user);
		else if (source.defaults.state != qz::DefaultsState::kNone)
			pBlocked->push_back(Printable(source.user) + "'s own defaults "
			    "are not read: " + DefaultsText(source));
	}
	return 0;
}

// Returns nothing, so a printer already added still counts as added when this fails.
void EnsureDefaultsFolderOrWarn(const std::string &printer)
{
	qz::SetupSteps steps;
	if (qz::EnsureDefaultsFolder(&steps) == 0) {
		(void)SaySteps(steps, printer);
		return;
	}
	// On failure only the failed steps are told, each as its own warning.
	for (const qz::SetupStep &step : steps.Steps()) {
		if (qz::SetupSteps::IsFailure(step.kind))
			Warn(FailureText(step) + ": its users cannot keep their own "
			    "defaults until \"qzprintconf-admin access " + printer +
			    "\" makes it");
	}
}

} // namespace qzadmin
