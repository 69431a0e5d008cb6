// "set PRINTER/PRESET" (presets.h): root's preset file written by the
// layer that reads it (printer_preset_update.h), under the settings
// file's lock, reported as "set" reports a change.
#include "presets.h"

#include "admin_report.h"
#include "job_source.h"
#include "option_changes.h"
#include "options_report.h"
#include "printer_loader.h"
#include "printer_preset_update.h"
#include "quoting.h"
#include "settings_drift.h"
#include "settings_lock.h"

namespace qzadmin {

using qz::ChangeStep;
using qz::Escaped;
using qz::Quoted;
namespace {

// A change that stopped, in "set"'s words.
int SayFailure(const qz::ChangeResult &result, const qz::PrinterPlace &place,
    const std::string &preset, const qz::OwnDefaults &file)
{
	const std::string name = place.szName;
	const std::string doing = "cannot set preset " + Quoted(preset) + " of " +
	    name + ": ";
	// Only the kBlocked case uses this: DefaultsText() is told whose file it describes, and a
	// printer's preset is root's.
	qz::JobSource source;
	source.printer = name;
	source.user = "root";
	switch (result.failed) {
	case ChangeStep::kFolder:
		return Fail(1, doing + "the folder " + Escaped(result.path) +
		    " of the settings file is not writable for this user (" +
		    qz::DescribeFailure(result.cause) + ")");
	case ChangeStep::kPath:
		return Fail(1, "path too long for preset " + Quoted(preset) + " of " +
		    name);
	// The message names the lock file, which is result.path with kLockSuffix added.
	case ChangeStep::kLock:
		return Fail(1, doing + "cannot lock " + Because(Escaped(result.path +
		    qz::kLockSuffix), result.cause));
	case ChangeStep::kBlocked:
		return Fail(1, doing + qz::DefaultsText(source, file) +
		    " (\"qzprintconf-admin set " + name + "/" + preset +
		    " --reset\" removes it)");
	case ChangeStep::kDrift:
		return RefuseDrift(result.drift, "cannot set preset " +
		    Quoted(preset), "set");
	case ChangeStep::kRemove:
		return Fail(1, "cannot remove " + Because(Escaped(result.path),
		    result.cause));
	case ChangeStep::kWrite:
		return Fail(1, doing + Because(Escaped(result.path), result.cause));
	// Steps without a case of their own end in SayRefusedWord(), which gets the whole result.
	default:
		return SayRefusedWord(result);
	}
}

} // namespace

int SetPreset(const qz::PrinterPlace &place, const std::string &preset,
    const std::vector<std::string> &words, const PresetFlags &flags)
{
	// Having no words is an error only without --reset; with it, they mean that the whole preset
	// goes. This is settled before the printer is loaded.
	if (words.empty() && !flags.bReset)
		return Fail(kStatusUsage, "nothing to set: give KEY=VALUE pairs");
	int nStatus = qz::LoadPlacedPrinter(place, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;
	// Declared before the update, which is given its address, so that it outlives the update.
	// SayFailure() describes a blocked preset from this same object.
	qz::OwnDefaults file;
	qz::PrinterPresetUpdate update(place, g_RcInfo, preset, &file);
	qz::ChangeAsked asked;
	asked.words = words;
	asked.bReset = flags.bReset;
	asked.bCheck = flags.bCheck;
	asked.bNoRepair = flags.bNoRepair;
	char szPath[qz::kPathSize] = "";
	(void)place.PresetFile(preset, szPath);
	qz::ChangeResult result(szPath);
	// After a change, update.Text() serves as the text before and update.Formatted() as the text
	// after. The report below takes Formatted() only with --json and a real change; otherwise both
	// fields get Text().
	nStatus = qz::ChangeOptions(&update, asked, &result);
	// Comes before the status is looked at, so folders that could not be synced are named even
	// when the change stopped.
	WarnUnsynced(result);
	if (nStatus != 0)
		return SayFailure(result, place, preset, file);
	// The one report of every change "set" and "defaults" make, presets
	// included; the record names the preset, not its file.
	ReportChange(result, {szPath, update.Text(), flags.bJson &&
	    result.Changed() ? update.Formatted() : update.Text(),
	    std::string(place.szName) + " preset " + preset}, flags.bCheck,
	    flags.bJson);
	return 0;
}

} // namespace qzadmin
