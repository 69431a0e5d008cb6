// "set": options by key name, with the tool's checks, all or nothing,
// through the tool's own locked, durable rewrite.  A settings file that
// "check" finds wrong is rewritten clean, or refused with --no-repair.
// Writes nothing when nothing changes, and nothing at all with --check.
#include "set_options.h"

#include "admin_report.h"
#include "file_paths.h"
#include "option_rows.h"
#include "quoting.h"
#include "setting_rows.h"
#include "settings_drift.h"
#include "settings_lock.h"
#include "settings_update.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace qzadmin {

using qz::Escaped;
using qz::JsonString;
using qz::Printable;
using qz::Quoted;
namespace {

struct Change {
	std::string key, old, now;
};

// The pairs in order, as rows and the values as the rows know them (keys
// and words in any case); a repeated key: the last wins.
int ParsePairs(const std::vector<std::string> &pairs,
    std::vector<std::pair<int, std::string>> *pRows)
{
	for (const std::string &pair : pairs) {
		const std::size_t nEquals = pair.find('=');
		if (nEquals == std::string::npos)
			return Fail(kStatusUsage, "expected KEY=VALUE: " + Quoted(pair));
		const std::string key = pair.substr(0, nEquals);
		const int nRow = FindRowLoose(key);
		if (nRow < 0)
			return Fail(kStatusUsage, UnknownKey(key));
		pRows->emplace_back(nRow, LooseValue(nRow, pair.substr(nEquals + 1)));
	}
	return 0;
}

// Checks every pair against the capability file, then applies them all.
int ApplyAll(const std::vector<std::pair<int, std::string>> &rows)
{
	for (const auto &[nRow, value] : rows) {
		const Verdict verdict = CheckValue(nRow, value);
		if (verdict.nStatus != 0)
			return Fail(verdict.nStatus, verdict.message);
	}
	for (const auto &[nRow, value] : rows)
		ApplyValue(nRow, value);
	return 0;
}

// The settings file's text as the store would write the record: what a
// rewrite puts in place.
std::string Formatted()
{
	char szText[QZ_RC_TEXT_SIZE];
	const int nLength = FormatRcFile(szText, sizeof szText, &g_RcInfo);
	return nLength > 0 ? std::string(szText, static_cast<std::size_t>(
	    nLength)) : std::string();
}

// What was done, or with --check what would be.  The JSON form also
// carries the file's text before and after, line by line as it is.
void Report(const std::vector<Change> &changes, const Drift &drift,
    const SetFlags &flags, const std::string &before, const std::string &after)
{
	const bool bChanged = !changes.empty() || drift.Any();
	if (!flags.bJson) {
		// A check must never read like a change that was made.
		for (const Change &change : changes)
			std::printf("%s%s: %s -> %s\n", flags.bCheck ? "would change " :
			    "", change.key.c_str(), Printable(change.old).c_str(),
			    change.now.c_str());
		drift.PrintRepairs(flags.bCheck);
		if (!bChanged)
			std::printf("no change\n");
		return;
	}
	std::string json = std::string("{\"changed\": ") +
	    (bChanged ? "true" : "false") + ", \"changes\": [";
	for (std::size_t i = 0; i < changes.size(); ++i)
		json += std::string(i == 0 ? "" : ", ") + "{\"key\": " +
		    JsonString(changes[i].key) + ", \"old\": " +
		    JsonString(changes[i].old) + ", \"new\": " +
		    JsonString(changes[i].now) + "}";
	json += "], \"repaired\": " + drift.JsonRepairs() + ", \"before\": " +
	    JsonString(before) + ", \"after\": " + JsonString(after) + "}";
	std::printf("%s\n", json.c_str());
}

// A rewrite replaces the file by a rename in its folder: say so plainly
// when the folder does not let this user do that.
int CheckFolderWritable(const char *pszSettings)
{
	const std::string folder(qz::FolderOf(pszSettings));
	if (::access(folder.c_str(), W_OK | X_OK) == 0)
		return 0;
	return Fail(1, "cannot set options: the folder " + Escaped(folder) +
	    " of the settings file is not writable for this user (" +
	    qz::DescribeFailure({"access", errno}) + ")");
}

// Steps 4 and 5 of the update, each failure said with its cause.  The
// update goes on without the rcname file when only that fails.
int Write(qz::SettingsUpdate *pUpdate)
{
	int nStatus = pUpdate->WriteRcname();
	if (nStatus == 0 && pUpdate->RcnameMissed())
		std::fprintf(stderr, "qzprintconf-admin: warning: the queue was not "
		    "told: %s\n", Because(Escaped(pUpdate->FailedPath()),
		    pUpdate->Cause()).c_str());
	if (nStatus == 0)
		nStatus = pUpdate->Commit();
	if (nStatus != 0)
		return Fail(nStatus, "cannot set options: " + Because(Escaped(
		    pUpdate->FailedPath()), pUpdate->Cause()));
	return 0;
}

// Step 2: locked for a real run, unlocked for a check that writes
// nothing; the file's drift judged and its text kept either way.  What
// the store cannot read it reports itself; a lock not had is said here,
// naming the lock file and why.
int Begin(bool bCheck, qz::SettingsUpdate *pUpdate, Drift *pDrift,
    std::string *pText)
{
	// A check fails wherever the real run would, changes or none.
	int nStatus = 0;
	if (bCheck) {
		nStatus = pUpdate->Peek(pDrift->Report(), pText);
		return nStatus != 0 ? nStatus :
		    CheckFolderWritable(pUpdate->SettingsFile());
	}
	// Only those who may write the folder can take the lock: say so
	// plainly before trying.
	nStatus = CheckFolderWritable(pUpdate->SettingsFile());
	if (nStatus == 0)
		nStatus = pUpdate->Begin(pDrift->Report(), pText);
	// Of Begin()'s failures, only a lock not had is left to the caller.
	if (nStatus != 0 && pUpdate->FailedPath() != nullptr)
		return Fail(nStatus, "cannot set options: cannot lock " + Because(
		    Escaped(pUpdate->FailedPath() + std::string(qz::kLockSuffix)),
		    pUpdate->Cause()));
	return nStatus;
}

// The rows "check" finds whose value the capability file does not permit
// go back to their built-in values; where that is not permitted either,
// no value written makes the row clean, and it stays as the file has it.
void Repair(const std::vector<ParamInfo> &builtin, Drift *pDrift)
{
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		if (!pDrift->IsReset(nRow))
			continue;
		ParamInfo &param = g_RcInfo.pParams[nRow];
		const ParamInfo kept = param;
		param.nIndex = builtin[static_cast<std::size_t>(nRow)].nIndex;
		param.nValue = builtin[static_cast<std::size_t>(nRow)].nValue;
		if (CheckValue(nRow, CurrentValue(nRow)).nStatus != 0) {
			param = kept;
			pDrift->Keep(nRow);
		}
	}
}

} // namespace

int SetOptions(const std::string &name, const std::vector<std::string> &pairs,
    const SetFlags &flags)
{
	if (pairs.empty())
		return Fail(kStatusUsage, "nothing to set: give KEY=VALUE pairs");
	// The record is still the built-in table: what a repair puts back.
	const std::vector<ParamInfo> builtin(g_RcInfo.pParams,
	    g_RcInfo.pParams + g_RcInfo.nParamCount);
	// The lock is held from the read to the rewrite, as in a setting run
	// of the tool.
	qz::SettingsUpdate update;
	int nStatus = update.Name(name, nullptr, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;
	Drift drift(update.SettingsFile());
	std::string text;
	nStatus = Begin(flags.bCheck, &update, &drift, &text);
	std::vector<std::pair<int, std::string>> rows;
	if (nStatus == 0)
		nStatus = ParsePairs(pairs, &rows);
	if (nStatus != 0)
		return nStatus;
	drift.Judge(g_RcInfo);
	// Each row as the file held it, also where the store kept another.
	std::vector<std::string> before;
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		std::string held;
		before.push_back(drift.Held(nRow, &held) ? held : CurrentValue(nRow));
	}
	Repair(builtin, &drift);
	if (drift.Any() && flags.bNoRepair)
		return drift.Refuse("cannot set options", "set");
	nStatus = ApplyAll(rows);
	if (nStatus != 0)
		return nStatus;
	std::vector<Change> changes;
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		const std::string now = CurrentValue(nRow);
		if (now != before[static_cast<std::size_t>(nRow)])
			changes.push_back({g_RcInfo.pParams[nRow].pszKey,
			    before[static_cast<std::size_t>(nRow)], now});
	}
	const bool bRewrite = !changes.empty() || drift.Any();
	if (!flags.bCheck && bRewrite)
		nStatus = Write(&update);
	if (nStatus == 0)
		Report(changes, drift, flags, text,
		    bRewrite && flags.bJson ? Formatted() : text);
	return nStatus;
}

} // namespace qzadmin
