// Removing a printer's files.
#include "printer_purge.h"

#include "admin_report.h"
#include "defaults_folder.h"
#include "folder_entries.h"
#include "printer_leftovers.h"

#include "failure.h"
#include "file_paths.h"
#include "printer_paths.h"
#include "quoting.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qzadmin {

using qz::Escaped;
namespace {

// Removes a file, saying so.  Returns 0 (also when it was not there), or 1,
// said with the cause; *pRemoved tells whether it was there.
int RemoveFile(const std::string &path, bool *pRemoved = nullptr)
{
	const bool bRemoved = ::unlink(path.c_str()) == 0;
	if (pRemoved != nullptr)
		*pRemoved = bRemoved;
	if (bRemoved) {
		std::printf("removed %s\n", Escaped(path).c_str());
		return 0;
	}
	if (errno == ENOENT)
		return 0;
	(void)qz::Fail("unlink");
	return FailOn(1, "cannot remove", path);
}

// Removes an empty folder, saying so; 0 (also when it was not there), or 1,
// said.
int RemoveFolder(const std::string &path)
{
	if (::rmdir(path.c_str()) == 0) {
		std::printf("removed %s\n", Escaped(path).c_str());
		return 0;
	}
	if (errno == ENOENT)
		return 0;
	(void)qz::Fail("rmdir");
	return FailOn(1, "cannot remove", path);
}

// The entries of folder `inf`; the printer's own go to *pOurs, the rest to
// *pForeign.  Returns 0 or 1, said.
int SortEntries(const std::string &inf, const std::string &func,
    const std::string &rc, std::vector<std::string> *pOurs,
    std::vector<std::string> *pForeign)
{
	const std::string rcName = rc.substr(inf.size() + 1);
	const std::string funcName = func.substr(inf.size() + 1);
	std::vector<std::string> entries;
	if (ReadFolder(inf, &entries) != 0)
		return FailOn(1, "cannot read", inf);
	for (const std::string &entry : entries) {
		const std::string path = inf + "/" + entry;
		const bool bOurs = path == func || path == rc ||
		    IsPrinterLeftover(entry, rcName) || IsTemporaryOf(entry, funcName);
		(bOurs ? pOurs : pForeign)->push_back(path);
	}
	return 0;
}

} // namespace

int PurgePrinter(const std::string &name)
{
	char szFunc[qz::kPathSize], szRc[qz::kPathSize], szRcname[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc) ||
	    !qz::BuildRcnamePath(name.c_str(), szRcname))
		return Fail(1, "path too long for printer " + name);
	const std::string inf(qz::FolderOf(szFunc));
	const std::string folder(qz::FolderOf(inf));
	std::vector<std::string> ours, foreign;
	int nStatus = SortEntries(inf, szFunc, szRc, &ours, &foreign);
	if (nStatus != 0)
		return nStatus;
	for (const std::string &path : ours)
		nStatus |= RemoveFile(path);
	// Anyone can put something at the rcname path: only a file or a link
	// there is the printer's to take; anything else is named and stays.
	bool bRemoved = false;
	struct stat info;
	if (::lstat(szRcname, &info) == 0 && !S_ISREG(info.st_mode) &&
	    !S_ISLNK(info.st_mode))
		Warn("not removed: " + Escaped(szRcname) + " is not an rcname file "
		    "(someone else made it)");
	else if (RemoveFile(szRcname, &bRemoved) != 0)
		nStatus = 1;
	else if (bRemoved)
		SyncFolderOrWarn(std::string(qz::FolderOf(szRcname)));
	// Every user's own defaults for it go with the printer; what cannot go
	// there is said, and keeps nothing of the printer's own.
	const int nDefaults = PurgeDefaults(name);
	if (nStatus == 0 && foreign.empty()) {
		nStatus = RemoveFolder(inf);
		if (nStatus == 0)
			nStatus = RemoveFolder(folder);
		if (nStatus == 0)
			SyncFolderOrWarn(std::string(qz::FolderOf(folder)));
	} else if (!ours.empty()) {
		SyncFolderOrWarn(inf);
	}
	if (foreign.empty())
		return nStatus != 0 ? nStatus : nDefaults;
	std::string list;
	for (const std::string &path : foreign)
		list += " " + Escaped(path);
	return Fail(1, "not removed, not made by qzprintconf:" + list);
}

} // namespace qzadmin
