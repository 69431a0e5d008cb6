// "set": options by key name, with the tool's checks, all or nothing,
// through the tool's own locked, durable rewrite.  Writes nothing when
// nothing changes, and nothing at all with --check.
#include "admin.h"

#include "option_rows.h"
#include "printer_files.h"
#include "quoting.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace qzadmin {
namespace {

struct Change {
	std::string key, old, now;
};

// The pairs in order, as rows and values; a repeated key: the last wins.
int ParsePairs(const std::vector<std::string> &pairs,
    std::vector<std::pair<int, std::string>> *pRows)
{
	for (const std::string &pair : pairs) {
		const std::size_t nEquals = pair.find('=');
		if (nEquals == std::string::npos)
			return Fail(kStatusUsage, "expected KEY=VALUE: " + Quoted(pair));
		const std::string key = pair.substr(0, nEquals);
		const int nRow = FindRow(key);
		if (nRow < 0)
			return Fail(kStatusUsage, "unknown key: " + Quoted(key));
		pRows->emplace_back(nRow, pair.substr(nEquals + 1));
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

void Report(const std::vector<Change> &changes, bool bJson)
{
	if (!bJson) {
		for (const Change &change : changes)
			std::printf("%s: %s -> %s\n", change.key.c_str(),
			    Printable(change.old).c_str(), change.now.c_str());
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
	std::string folder = pszSettings;
	const std::size_t nSlash = folder.rfind('/');
	folder = nSlash == std::string::npos ? "." :
	    nSlash == 0 ? "/" : folder.substr(0, nSlash);
	if (::access(folder.c_str(), W_OK | X_OK) == 0)
		return 0;
	return Fail(1, "cannot set options: the folder " + folder + " of the "
	    "settings file is not writable for this user (" +
	    std::strerror(errno) + ")");
}

int Write(const PrinterFiles &files, const RcInfo *pRcInfo)
{
	char szRcname[qz::kPathSize];
	if (!qz::BuildRcnamePath(pRcInfo->szPrinter, szRcname))
		return Fail(1, "path too long for printer " +
		    std::string(pRcInfo->szPrinter));
	int nStatus = CheckFolderWritable(files.pszRc);
	if (nStatus == 0)
		nStatus = WriteRcnameFile(szRcname, files.pszRc);
	if (nStatus == 0)
		nStatus = RewriteSettings(files.pszRc, pRcInfo);
	return nStatus;
}

} // namespace

int SetOptions(const std::string &name, const std::vector<std::string> &pairs,
    const SetFlags &flags)
{
	if (pairs.empty())
		return Fail(kStatusUsage, "nothing to set: give KEY=VALUE pairs");
	PrinterFiles files{};
	// The lock is held from the read to the rewrite, as in a setting run
	// of the tool; a check reads without it and writes nothing.
	qz::SettingsLock lock;
	int nStatus = LoadPrinter(name, nullptr, flags.bCheck ? nullptr : &lock,
	    &g_RcInfo, &files);
	std::vector<std::pair<int, std::string>> rows;
	if (nStatus == 0)
		nStatus = ParsePairs(pairs, &rows);
	std::vector<std::string> before;
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow)
		before.push_back(CurrentValue(nRow));
	if (nStatus == 0)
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
		nStatus = Write(files, &g_RcInfo);
	if (nStatus == 0)
		Report(changes, flags.bJson);
	return nStatus;
}

} // namespace qzadmin
