// "set": options by key name, with the tool's checks, all or nothing,
// through the tool's own locked, durable rewrite.  Writes nothing when
// nothing changes, and nothing at all with --check.
#include "set_options.h"

#include "admin_report.h"
#include "file_paths.h"
#include "option_rows.h"
#include "printer_loader.h"
#include "quoting.h"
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

void Report(const std::vector<Change> &changes, const SetFlags &flags)
{
	const bool bJson = flags.bJson;
	if (!bJson) {
		// A check must never read like a change that was made.
		for (const Change &change : changes)
			std::printf("%s%s: %s -> %s\n", flags.bCheck ? "would change " :
			    "", change.key.c_str(), Printable(change.old).c_str(),
			    change.now.c_str());
		if (changes.empty())
			std::printf("no change\n");
		return;
	}
	std::string json = std::string("{\"changed\": ") +
	    (changes.empty() ? "false" : "true") + ", \"changes\": [";
	for (std::size_t i = 0; i < changes.size(); ++i)
		json += std::string(i == 0 ? "" : ", ") + "{\"key\": " +
		    JsonString(changes[i].key) + ", \"old\": " +
		    JsonString(changes[i].old) + ", \"new\": " +
		    JsonString(changes[i].now) + "}";
	std::printf("%s]}\n", json.c_str());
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

// Steps 1 and 2: locked for a real run, unlocked for a check that writes
// nothing.  What the store cannot read it reports itself; a lock not had
// is said here, naming the lock file and why.
int Begin(const std::string &name, bool bCheck, qz::SettingsUpdate *pUpdate)
{
	// A check fails wherever the real run would, changes or none.
	if (bCheck) {
		qz::PrinterFiles files{};
		const int nStatus = qz::LoadPrinter(name, nullptr, &g_RcInfo, &files);
		return nStatus != 0 ? nStatus : CheckFolderWritable(files.szDefaultRc);
	}
	int nStatus = pUpdate->Name(name, nullptr, &g_RcInfo);
	// Only those who may write the folder can take the lock: say so
	// plainly before trying.
	if (nStatus == 0)
		nStatus = CheckFolderWritable(pUpdate->SettingsFile());
	if (nStatus == 0)
		nStatus = pUpdate->Begin();
	// Of Begin()'s failures, only a lock not had is left to the caller.
	if (nStatus != 0 && pUpdate->FailedPath() != nullptr)
		return Fail(nStatus, "cannot set options: cannot lock " + Because(
		    Escaped(pUpdate->FailedPath() + std::string(qz::kLockSuffix)),
		    pUpdate->Cause()));
	return nStatus;
}

} // namespace

int SetOptions(const std::string &name, const std::vector<std::string> &pairs,
    const SetFlags &flags)
{
	if (pairs.empty())
		return Fail(kStatusUsage, "nothing to set: give KEY=VALUE pairs");
	// The lock is held from the read to the rewrite, as in a setting run
	// of the tool.
	qz::SettingsUpdate update;
	int nStatus = Begin(name, flags.bCheck, &update);
	std::vector<std::pair<int, std::string>> rows;
	if (nStatus == 0)
		nStatus = ParsePairs(pairs, &rows);
	if (nStatus != 0)
		return nStatus;
	std::vector<std::string> before;
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow)
		before.push_back(CurrentValue(nRow));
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
	if (!flags.bCheck && !changes.empty())
		nStatus = Write(&update);
	if (nStatus == 0)
		Report(changes, flags);
	return nStatus;
}

} // namespace qzadmin
