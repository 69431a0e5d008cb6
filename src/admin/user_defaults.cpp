// "defaults": a user's own defaults (user_defaults.h).  What a user sets
// is checked as "set" checks it, and written by the layer that reads it
// (own_defaults_update.h), under the lock that is the file itself, so
// runs of one user take turns as every rewrite of a settings file does.
#include "user_defaults.h"

#include "admin_report.h"
#include "job_json.h"
#include "job_layers.h"
#include "option_changes.h"
#include "options_report.h"
#include "own_defaults_update.h"
#include "printer_loader.h"
#include "quoting.h"
#include "settings_drift.h"

#include <cstdio>
#include <pwd.h>
#include <unistd.h>

namespace qzadmin {

using qz::ChangeStep;
using qz::DefaultsCode;
using qz::DefaultsText;
using qz::Escaped;
using qz::FromName;
using qz::Job;
using qz::JobSource;
using qz::LeftOut;
using qz::LeftOutText;
using qz::Printable;
using qz::Printed;
using qz::Quoted;
using qz::ResolveJob;
namespace {

// Whose defaults: the user running, or for root the one named.
struct Target {
	std::string name;
	uid_t nUid = 0;
	gid_t nGid = 0;
	bool bOther = false;  // root names another user
};

int FindTarget(const DefaultsFlags &flags, Target *pTarget)
{
	if (flags.bUser && ::geteuid() != 0)
		return Fail(kStatusUsage, "defaults: only root may name a user "
		    "(--user): each user sees and changes their own");
	const struct passwd *pUser = flags.bUser ?
	    ::getpwnam(flags.user.c_str()) : ::getpwuid(::getuid());
	if (pUser == nullptr)
		return flags.bUser ? Fail(kStatusUsage, "no such user: " +
		    Quoted(flags.user)) : Fail(1, "defaults: this user (uid " +
		    std::to_string(::getuid()) + ") has no name on this host");
	*pTarget = {pUser->pw_name, pUser->pw_uid, pUser->pw_gid,
	    flags.bUser && pUser->pw_uid != ::getuid()};
	return 0;
}

// What the words say the file is: "defaults" or "preset 'NAME'"; and the
// printer as the command names it ("PRINTER" or "PRINTER/NAME").
std::string FileWord(const DefaultsFlags &flags)
{
	return flags.preset.empty() ? "defaults" : "preset " +
	    Quoted(flags.preset);
}

std::string Named(const std::string &printer, const DefaultsFlags &flags)
{
	return flags.preset.empty() ? printer : printer + "/" + flags.preset;
}

int Show(const qz::PrinterPlace &place, const Target &target,
    const DefaultsFlags &flags)
{
	qz::FilterUser reader(flags.filterUser.c_str());
	Job job;
	job.ownSettings = place.szRc;
	ResolveJob(place, g_RcInfo, target.name, flags.preset.empty() ? "" :
	    "preset=" + flags.preset, &reader, &job);
	const std::string name = place.szName;
	// A preset: the user's own file of that name, whatever the job read.
	qz::OwnDefaults presetFile;
	if (!flags.preset.empty())
		qz::ReadOwnDefaults(place, g_RcInfo, target.nUid, &reader, &presetFile,
		    nullptr, nullptr, flags.preset);
	const qz::OwnDefaults &defaults = flags.preset.empty() ?
	    job.source.defaults : presetFile;
	if (flags.bJson) {
		JsonWriter json;
		json.Object().Key("printer").String(name)
		    .Key("user").String(target.name);
		if (!flags.preset.empty())
			json.Key("preset").String(flags.preset);
		json.Key("file").String(defaults.szPath)
		    .Key("state").String(DefaultsCode(defaults.state))
		    .Key("why").String(DefaultsText(job.source, defaults))
		    .Key("defaults");
		WriteDefaultsKeys(json, g_RcInfo, defaults);
		json.Key("options");
		WritePrinted(json, g_RcInfo, job);
		json.Key("dropped");
		WriteDropped(json, g_RcInfo, job);
		std::printf("%s\n", json.End().Text().c_str());
		return 0;
	}
	const std::string label = flags.preset.empty() ? "Defaults" :
	    "Preset " + flags.preset;
	std::string text = "Printer: " + name + "\nUser: " +
	    Printable(target.name) + "\n" + label + " file: " +
	    Escaped(defaults.szPath) + "\n" + label + ": ";
	if (defaults.state == qz::DefaultsState::kNone)
		text += "none (set them with: qzprintconf-admin defaults " +
		    Named(name, flags) + " KEY=VALUE...)";
	else if (defaults.IsRead())
		text += DefaultsKeysText(g_RcInfo, defaults);
	else
		text += "not read: " + DefaultsText(job.source, defaults);
	text += "\nJobs print:\n";
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		const Printed &printed = job.aPrinted[nRow];
		if (printed.bSet)
			text += "  " + std::string(g_RcInfo.pParams[nRow].pszKey) + "=" +
			    printed.value + " (" + FromName(printed.from) + ")\n";
	}
	for (const LeftOut &out : job.leftOut)
		text += "  " + LeftOutText(job, out) + "\n";
	std::fputs(text.c_str(), stdout);
	return 0;
}

// Why the defaults file cannot be changed as it is; "" when it can.  A
// file of the user's own that is not read can only go whole (bResetAll).
std::string Blocked(const JobSource &source, bool bResetAll,
    const DefaultsFlags &flags)
{
	const qz::OwnDefaults &defaults = source.defaults;
	const std::string prefix = "cannot change the " + FileWord(flags) +
	    " of " + Printable(source.user) + ": ";
	if (defaults.IsTakeover())
		return prefix + DefaultsText(source);
	if (defaults.state == qz::DefaultsState::kNone || defaults.IsRead() ||
	    bResetAll)
		return "";
	return prefix + DefaultsText(source) + " (\"qzprintconf-admin defaults " +
	    Named(source.printer, flags) + " --reset\" clears it)";
}

// A change that stopped, in "defaults"' words.
int SayFailure(const qz::ChangeResult &result, const JobSource &source,
    bool bResetAll, const DefaultsFlags &flags)
{
	const std::string name = source.printer;
	switch (result.failed) {
	case ChangeStep::kFolder:
		return Fail(1, "cannot change defaults: " + Because(Escaped(
		    result.path), result.cause) + " (root's \"qzprintconf-admin "
		    "access " + name + "\" makes it)");
	case ChangeStep::kPath:
		return Fail(1, "path too long for printer " + name);
	case ChangeStep::kLock:
		return Fail(1, "cannot change defaults: cannot lock " + Because(
		    Escaped(result.path), result.cause));
	case ChangeStep::kBlocked:
		return Fail(1, Blocked(source, bResetAll, flags));
	case ChangeStep::kDrift:
		return RefuseDrift(result.drift, "cannot change the " +
		    FileWord(flags) + " of " + Printable(source.user), "defaults");
	case ChangeStep::kRemove:
		return Fail(1, "cannot remove " + Because(Escaped(result.path),
		    result.cause));
	case ChangeStep::kWrite:
		return Fail(1, "cannot write " + Because(Escaped(result.path),
		    result.cause));
	default:
		return SayRefusedWord(result);
	}
}

int Update(const qz::PrinterPlace &place, const Target &target,
    const std::vector<std::string> &words, const DefaultsFlags &flags)
{
	if (target.bOther && !flags.bReset)
		return Fail(kStatusUsage, "defaults: root may see or clear another "
		    "user's defaults (--user), not set them");
	JobSource source;
	source.user = target.name;
	source.printer = place.szName;
	qz::OwnDefaultsUpdate file(place, g_RcInfo, {target.name, target.nUid,
	    target.nGid, flags.preset}, &source.defaults);
	qz::ChangeAsked asked;
	asked.words = words;
	asked.bReset = flags.bReset;
	asked.bCheck = flags.bCheck;
	asked.bNoRepair = flags.bNoRepair;
	// The path is the drift's before the file is read; one that does not
	// fit is said when the change opens it.
	char szPath[qz::kPathSize] = "";
	(void)place.DefaultsFile(target.nUid, szPath, flags.preset);
	qz::ChangeResult result(szPath);
	const int nStatus = qz::ChangeOptions(&file, asked, &result);
	if (!result.skipped.empty())
		Warn("cannot sync folder " + Because(Escaped(result.skipped),
		    result.skippedCause) + " (the change may not survive a power "
		    "loss)");
	if (nStatus != 0)
		return SayFailure(result, source, flags.bReset && words.empty(),
		    flags);
	// The one report of every change "set" and "defaults" make, presets
	// included; the record names whose defaults or preset changed.
	ReportChange(result, {source.defaults.szPath, file.Text(), flags.bJson &&
	    result.Changed() ? file.Formatted() : file.Text(), source.printer +
	    (flags.preset.empty() ? " defaults" : " preset " + flags.preset) +
	    " of " + qz::Printable(target.name)}, flags.bCheck, flags.bJson);
	return 0;
}

} // namespace

int RunDefaults(const qz::PrinterPlace &place,
    const std::vector<std::string> &words, const DefaultsFlags &flags)
{
	Target target;
	int nStatus = FindTarget(flags, &target);
	if (nStatus == 0)
		nStatus = qz::LoadPlacedPrinter(place, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;
	if (words.empty() && !flags.bReset)
		return Show(place, target, flags);
	return Update(place, target, words, flags);
}

} // namespace qzadmin
