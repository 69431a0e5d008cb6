// "set": options by key name, with the tool's checks, all or nothing,
// through the tool's own locked, durable rewrite (settings_options.h).  A
// settings file that "check" finds wrong is rewritten clean, or refused
// with --no-repair.  Writes nothing when nothing changes, and nothing at
// all with --check.
#include "set_options.h"

#include "admin_report.h"
#include "option_changes.h"
#include "options_report.h"
#include "quoting.h"
#include "settings_drift.h"
#include "settings_lock.h"
#include "settings_options.h"

#include <cstdio>

namespace qzadmin {

using qz::ChangeStep;
using qz::Escaped;
namespace {

// A change that stopped, in "set"'s words.
int SayFailure(const qz::ChangeResult &result)
{
	const std::string doing = "cannot set options: ";
	switch (result.failed) {
	case ChangeStep::kFolder:
		return Fail(result.nStatus, doing + "the folder " + Escaped(
		    result.path) + " of the settings file is not writable for "
		    "this user (" + qz::DescribeFailure(result.cause) + ")");
	case ChangeStep::kLock:
		return Fail(result.nStatus, doing + "cannot lock " + Because(
		    Escaped(result.path + qz::kLockSuffix), result.cause));
	case ChangeStep::kDrift:
		return RefuseDrift(result.drift, "cannot set options", "set");
	case ChangeStep::kWrite:
		return Fail(result.nStatus, doing + Because(Escaped(result.path),
		    result.cause));
	default:
		return SayRefusedWord(result);
	}
}

// The words as the change asks them: pairs to set, or with --reset keys
// to reset.  0, or kStatusUsage said.
int Ask(const std::vector<std::string> &words, const SetFlags &flags,
    qz::ChangeAsked *pAsked)
{
	if (!flags.bReset) {
		if (words.empty())
			return Fail(kStatusUsage, "nothing to set: give KEY=VALUE "
			    "pairs");
		pAsked->words = words;
		return 0;
	}
	if (words.empty())
		return Fail(kStatusUsage, "nothing to reset: give the keys to "
		    "reset after the printer");
	for (const std::string &word : words) {
		if (word.find('=') != std::string::npos)
			return Fail(kStatusUsage, "--reset takes keys, not KEY=VALUE "
			    "pairs: " + qz::Quoted(word) + " (set it in a run of its "
			    "own)");
	}
	pAsked->resetKeys = words;
	return 0;
}

} // namespace

int SetOptions(const qz::PrinterPlace &place,
    const std::vector<std::string> &words, const SetFlags &flags)
{
	qz::ChangeAsked asked;
	int nStatus = Ask(words, flags, &asked);
	if (nStatus != 0)
		return nStatus;
	qz::SettingsOptions file(&g_RcInfo);
	nStatus = file.Name(place);
	if (nStatus != 0)
		return nStatus;
	asked.bCheck = flags.bCheck;
	asked.bNoRepair = flags.bNoRepair;
	qz::ChangeResult result(file.SettingsFile());
	nStatus = qz::ChangeOptions(&file, asked, &result);
	// The update goes on without the rcname file when only that fails.
	if (!result.skipped.empty())
		Warn("the queue was not told: " + Because(Escaped(result.skipped),
		    result.skippedCause));
	WarnUnsynced(result);
	if (nStatus != 0)
		return SayFailure(result);
	// The rewritten file's text is formatted only for the report that
	// shows it.
	ReportChange(result, {file.SettingsFile(), file.Text(), flags.bJson &&
	    result.Changed() ? file.Formatted() : file.Text(), place.szName},
	    flags.bCheck, flags.bJson);
	return 0;
}

} // namespace qzadmin
