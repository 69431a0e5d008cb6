// "defaults": a user's own defaults (user_defaults.h).  What a user sets
// is checked as "set" checks it; the file is replaced whole by a rename in
// the defaults folder, owned by its user, readable by the print filter,
// writable by nobody else (own_defaults.h), under the settings lock of
// that file, as every rewrite of a settings file is.
#include "user_defaults.h"

#include "admin_report.h"
#include "durable_file.h"
#include "file_paths.h"
#include "job_json.h"
#include "job_layers.h"
#include "option_rows.h"
#include "printer_loader.h"
#include "printer_paths.h"
#include "quoting.h"
#include "setting_rows.h"
#include "settings_drift.h"
#include "settings_lock.h"

#include <cerrno>
#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzadmin {

using qz::DefaultsCode;
using qz::DefaultsText;
using qz::Escaped;
using qz::FromName;
using qz::Job;
using qz::JobSource;
using qz::JsonString;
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

struct Change {
	std::string key;
	std::string old, now;  // "" when not set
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

int Show(const qz::PrinterPlace &place, const Target &target,
    const DefaultsFlags &flags)
{
	qz::FilterUser reader(flags.filterUser.c_str());
	Job job;
	job.ownSettings = place.szRc;
	ResolveJob(place, target.name, "", &reader, &job);
	const std::string name = place.szName;
	const qz::OwnDefaults &defaults = job.source.defaults;
	if (flags.bJson) {
		std::printf("{\"printer\": %s, \"user\": %s, \"file\": %s, "
		    "\"state\": \"%s\", \"why\": %s, \"defaults\": %s, "
		    "\"options\": %s, \"dropped\": %s}\n", JsonString(name).c_str(),
		    JsonString(target.name).c_str(),
		    JsonString(defaults.szPath).c_str(),
		    DefaultsCode(defaults.state),
		    JsonString(DefaultsText(job.source)).c_str(),
		    JsonDefaultsKeys(defaults).c_str(), JsonPrinted(job).c_str(),
		    JsonDropped(job).c_str());
		return 0;
	}
	std::string text = "Printer: " + name + "\nUser: " +
	    Printable(target.name) + "\nDefaults file: " +
	    Escaped(defaults.szPath) + "\nDefaults: ";
	if (defaults.state == qz::DefaultsState::kNone)
		text += "none (set them with: qzprintconf-admin defaults " + name +
		    " KEY=VALUE...)";
	else if (defaults.IsRead())
		text += DefaultsKeysText(defaults);
	else
		text += "not read: " + DefaultsText(job.source);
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

// Applies KEY=VALUE pairs to the defaults, each checked as "set" checks
// it; all or nothing.
int SetPairs(const std::vector<std::string> &pairs, qz::OwnDefaults *pDefaults,
    std::vector<Change> *pChanges)
{
	for (const std::string &pair : pairs) {
		const std::size_t nEquals = pair.find('=');
		if (nEquals == std::string::npos)
			return Fail(kStatusUsage, "expected KEY=VALUE: " + Quoted(pair));
		const int nRow = FindRowLoose(pair.substr(0, nEquals));
		if (nRow < 0)
			return Fail(kStatusUsage, UnknownKey(pair.substr(0, nEquals)));
		const std::string value = LooseValue(nRow, pair.substr(nEquals + 1));
		const Verdict verdict = CheckValue(nRow, value);
		if (verdict.nStatus != 0)
			return Fail(verdict.nStatus, verdict.message);
		const std::string old = DefaultsValue(*pDefaults, nRow);
		RcInfo &record = pDefaults->record;
		if (qz::IsNumberRow(nRow, &record))
			(void)SetNumericalParam(nRow, value.c_str(), &record, 1);
		else
			(void)SelectParamItem(nRow, value.c_str(), &record, 1);
		pDefaults->abSet[nRow] = true;
		const std::string now = DefaultsValue(*pDefaults, nRow);
		if (now != old)
			pChanges->push_back({g_RcInfo.pParams[nRow].pszKey, old, now});
	}
	return 0;
}

// Clears the keys named (all of them when none is).
int ResetKeys(const std::vector<std::string> &keys, qz::OwnDefaults *pDefaults,
    std::vector<Change> *pChanges)
{
	bool abClear[QZ_PARAM_COUNT] = {};
	for (const std::string &key : keys) {
		const int nRow = FindRowLoose(key);
		if (nRow < 0)
			return Fail(kStatusUsage, UnknownKey(key));
		abClear[nRow] = true;
	}
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if ((keys.empty() || abClear[nRow]) && pDefaults->abSet[nRow]) {
			pChanges->push_back({g_RcInfo.pParams[nRow].pszKey,
			    DefaultsValue(*pDefaults, nRow), ""});
			pDefaults->abSet[nRow] = false;
		}
	}
	return 0;
}

// Puts the defaults in place: the file replaced whole, or removed when
// nothing is left in it.
int Store(const std::string &name, const Target &target,
    const qz::OwnDefaults &defaults)
{
	bool bAny = false;
	for (const bool bSet : defaults.abSet)
		bAny = bAny || bSet;
	if (!bAny) {
		if (::unlink(defaults.szPath) != 0 && errno != ENOENT) {
			(void)qz::Fail("unlink");
			return FailOn(1, "cannot remove", defaults.szPath);
		}
		// Only root may open the folder (1733) to sync it; a user's reset
		// that a power loss undoes brings back their own old defaults, as
		// a replaced file's unsynced folder does.
		if (::geteuid() == 0)
			SyncFolderOrWarn(qz::DefaultsFolder());
		return 0;
	}
	qz::FileAccess access;  // 0644: the print filter reads it
	if (::geteuid() == 0) {
		access.nUid = target.nUid;
		access.nGid = target.nGid;
	}
	if (qz::ReplaceFileDurably(defaults.szPath, FormatOwnDefaults(defaults,
	    name.c_str()), access) != 0)
		return FailOn(1, "cannot write", defaults.szPath);
	return 0;
}

void Report(const std::string &path, const std::vector<Change> &changes,
    const Drift *pDrift, const DefaultsFlags &flags)
{
	const auto Shown = [](const std::string &value) {
		return value.empty() ? std::string("(not set)") : Printable(value);
	};
	const auto Json = [](const std::string &value) {
		return value.empty() ? std::string("null") : JsonString(value);
	};
	if (flags.bJson) {
		std::string json = std::string("{\"changed\": ") +
		    (changes.empty() && pDrift == nullptr ? "false" : "true") +
		    ", \"file\": " + JsonString(path) + ", \"changes\": [";
		for (std::size_t i = 0; i < changes.size(); ++i)
			json += std::string(i == 0 ? "" : ", ") + "{\"key\": " +
			    JsonString(changes[i].key) + ", \"old\": " +
			    Json(changes[i].old) + ", \"new\": " + Json(changes[i].now) +
			    "}";
		std::printf("%s], \"repaired\": %s}\n", json.c_str(),
		    pDrift != nullptr ? pDrift->JsonRepairs().c_str() : "[]");
		return;
	}
	for (const Change &change : changes)
		std::printf("%s%s: %s -> %s\n", flags.bCheck ? "would change " : "",
		    change.key.c_str(), Shown(change.old).c_str(),
		    Shown(change.now).c_str());
	if (pDrift != nullptr)
		pDrift->PrintRepairs(flags.bCheck);
	if (changes.empty() && pDrift == nullptr)
		std::printf("no change\n");
}

// A repair: the keys whose value is not permitted go (the layer below
// gives them), and each row a repair touches is noted with the value the
// file held, as a change to what is left.
std::vector<Change> Repair(const Drift &drift, qz::OwnDefaults *pDefaults)
{
	std::vector<Change> repairs;
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (!drift.Touched(nRow))
			continue;
		std::string held;
		if (!drift.Held(nRow, &held))
			held = DefaultsValue(*pDefaults, nRow);
		if (drift.IsReset(nRow))
			pDefaults->abSet[nRow] = false;
		repairs.push_back({g_RcInfo.pParams[nRow].pszKey, held, ""});
	}
	return repairs;
}

// The changes of a run that also repaired: a key both changed shows the
// value the file held; one only repaired shows what is left of it.
void MergeRepairs(const std::vector<Change> &repairs,
    const qz::OwnDefaults &defaults, std::vector<Change> *pChanges)
{
	for (const Change &repair : repairs) {
		bool bMerged = false;
		for (Change &change : *pChanges) {
			if (change.key == repair.key) {
				change.old = repair.old;
				bMerged = true;
			}
		}
		const std::string now = DefaultsValue(defaults,
		    FindRow(repair.key));
		if (!bMerged && now != repair.old)
			pChanges->push_back({repair.key, repair.old, now});
	}
}

// Why the defaults file cannot be changed as it is; "" when it can.  A
// file of the user's own that is not read can only go whole (bResetAll).
std::string Blocked(const JobSource &source, bool bResetAll)
{
	const qz::OwnDefaults &defaults = source.defaults;
	const std::string prefix = "cannot change the defaults of " +
	    Printable(source.user) + ": ";
	if (defaults.IsTakeover())
		return prefix + DefaultsText(source);
	if (defaults.state == qz::DefaultsState::kNone || defaults.IsRead() ||
	    bResetAll)
		return "";
	return prefix + DefaultsText(source) + " (\"qzprintconf-admin defaults " +
	    source.printer + " --reset\" clears it)";
}

int Update(const qz::PrinterPlace &place, const Target &target,
    const std::vector<std::string> &words, const DefaultsFlags &flags)
{
	if (target.bOther && !flags.bReset)
		return Fail(kStatusUsage, "defaults: root may see or clear another "
		    "user's defaults (--user), not set them");
	const std::string name = place.szName;
	struct stat folder;
	if (::stat(qz::DefaultsFolder(), &folder) != 0)
		return Fail(1, "cannot change defaults: " + Because(Escaped(
		    qz::DefaultsFolder()), {"stat", errno}) + " (root's "
		    "\"qzprintconf-admin access " + name + "\" makes it)");
	// Runs of one user at once take turns, as setting runs do: each reads
	// what the one before it wrote.
	char szPath[qz::kPathSize];
	qz::SettingsLock lock;
	if (!place.DefaultsFile(target.nUid, szPath))
		return Fail(1, "path too long for printer " + name);
	if (!flags.bCheck && lock.Acquire(szPath) != 0)
		return Fail(1, "cannot change defaults: cannot lock " + Because(
		    Escaped(szPath + std::string(qz::kLockSuffix)), qz::LastFailure()) +
		    " (when it is not yours, root's \"qzprintconf-admin access " +
		    name + "\" clears it)");
	JobSource source;
	source.user = target.name;
	source.printer = name;
	Drift drift(szPath);
	qz::ReadOwnDefaults(place, g_RcInfo, target.nUid, nullptr, &source.defaults,
	    drift.Report());
	const std::string blocked = Blocked(source, flags.bReset && words.empty());
	if (!blocked.empty())
		return Fail(1, blocked);
	qz::OwnDefaults &defaults = source.defaults;
	// Only a file that is read can drift; one that is not goes whole.
	bool bDrift = false;
	if (defaults.IsRead()) {
		drift.Judge(defaults.record);
		bDrift = drift.Any();
	}
	if (bDrift && flags.bNoRepair)
		return drift.Refuse("cannot change the defaults of " +
		    Printable(target.name), "defaults");
	const std::vector<Change> repairs = bDrift ? Repair(drift, &defaults) :
	    std::vector<Change>();
	std::vector<Change> changes;
	const bool bResetUnread = flags.bReset && !defaults.IsRead() &&
	    defaults.state != qz::DefaultsState::kNone;
	int nStatus = flags.bReset ? ResetKeys(words, &defaults, &changes) :
	    SetPairs(words, &defaults, &changes);
	if (nStatus == 0 && bResetUnread && words.empty())
		changes.push_back({"(the whole file)", "unreadable", ""});
	MergeRepairs(repairs, defaults, &changes);
	if (nStatus == 0 && !flags.bCheck && (!changes.empty() || bDrift))
		nStatus = Store(name, target, defaults);
	if (nStatus == 0)
		Report(defaults.szPath, changes, bDrift ? &drift : nullptr, flags);
	return nStatus;
}

} // namespace

int RunDefaults(const std::string &name, const std::vector<std::string> &words,
    const DefaultsFlags &flags)
{
	Target target;
	int nStatus = FindTarget(flags, &target);
	qz::PrinterPlace place;
	if (nStatus == 0)
		nStatus = qz::LoadPrinter(name, &g_RcInfo, &place);
	if (nStatus != 0)
		return nStatus;
	if (words.empty() && !flags.bReset)
		return Show(place, target, flags);
	return Update(place, target, words, flags);
}

} // namespace qzadmin
