// Removing a printer's files.
#include "printer_purge.h"

#include "defaults_entries.h"
#include "folder_entries.h"
#include "folder_removal.h"
#include "printer_leftovers.h"

#include "failure.h"
#include "file_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qz {
namespace {

// Removes a file, or with bFolder an empty folder, as a step.  Returns 0
// (also when it was not there), or -1 with the failure among the steps;
// *pRemoved tells whether it was there.
int Remove(const std::string &path, bool bFolder, SetupSteps *pSteps,
    bool *pRemoved = nullptr)
{
	const bool bRemoved = (bFolder ? ::rmdir(path.c_str()) :
	    ::unlink(path.c_str())) == 0;
	if (pRemoved != nullptr)
		*pRemoved = bRemoved;
	if (bRemoved) {
		pSteps->Add(StepKind::kRemoved, path);
		return 0;
	}
	if (errno == ENOENT)
		return 0;
	(void)Fail(bFolder ? "rmdir" : "unlink");
	return pSteps->Failed(StepAct::kRemove, path);
}

// The entries of the folder of the printer's files; the printer's own go
// to *pOurs, the rest to *pForeign.  Returns 0 or -1.
int SortEntries(const PrinterPlace &place, std::vector<std::string> *pOurs,
    std::vector<std::string> *pForeign, SetupSteps *pSteps)
{
	const std::string inf = place.szInf, func = place.szFunc,
	    rc = place.szRc;
	const std::string rcName = rc.substr(inf.size() + 1);
	const std::string funcName = func.substr(inf.size() + 1);
	std::vector<std::string> entries;
	if (ReadFolder(inf, &entries) != 0)
		return pSteps->Failed(StepAct::kRead, inf);
	for (const std::string &entry : entries) {
		const std::string path = inf + "/" + entry;
		bool bTemporary = false;
		const bool bOurs = path == func || path == rc ||
		    IsPrinterLeftover(entry, rcName) || IsTemporaryOf(entry, funcName) ||
		    IsPresetEntry(entry, place.PresetPrefix(), &bTemporary);
		(bOurs ? pOurs : pForeign)->push_back(path);
	}
	return 0;
}

// Removes what is at path, a folder with all it holds, as a step.  Returns
// 0 (also when it was not there), or -1 with the failure among the steps.
int RemoveWhole(const std::string &path, SetupSteps *pSteps)
{
	const int nRemoved = RemoveTree(AT_FDCWD, path.c_str());
	if (nRemoved < 0)
		return pSteps->Failed(StepAct::kRemove, path);
	if (nRemoved > 0)
		pSteps->Add(StepKind::kRemoved, path);
	return 0;
}

// The rcname file, or a temporary of it, taken away.  Anyone can put
// something at their paths: only a file or a link there is the printer's
// to take; anything else stays.  *pbRemoved tells whether it went.
int RemoveRcnameEntry(const std::string &path, SetupSteps *pSteps,
    bool *pbRemoved)
{
	struct stat info;
	if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
	    !S_ISLNK(info.st_mode)) {
		pSteps->Add(StepKind::kNotRcnameFile, path);
		return 0;
	}
	return Remove(path, false, pSteps, pbRemoved);
}

// The rcname file taken away, with the temporaries of it that killed
// setting runs left in its folder.
int RemoveRcname(const PrinterPlace &place, SetupSteps *pSteps)
{
	const std::string rcname = place.szRcname, folder = RcnameFolder();
	bool bRemoved = false, bAny = false;
	int nStatus = RemoveRcnameEntry(rcname, pSteps, &bAny);
	std::vector<std::string> entries;
	if (rcname.size() > folder.size() && ReadFolder(folder, &entries) != 0)
		nStatus = pSteps->Failed(StepAct::kRead, folder);
	const std::string name = rcname.substr(std::min(rcname.size(),
	    folder.size() + 1));
	for (const std::string &entry : entries) {
		if (!IsTemporaryOf(entry, name))
			continue;
		nStatus |= RemoveRcnameEntry(folder + "/" + entry, pSteps, &bRemoved);
		bAny = bAny || bRemoved;
	}
	if (bAny)
		pSteps->SyncFolder(folder);
	return nStatus;
}

} // namespace

int PurgePrinter(const PrinterPlace &place, SetupSteps *pSteps)
{
	std::vector<std::string> ours, foreign;
	if (SortEntries(place, &ours, &foreign, pSteps) != 0)
		return -1;
	int nStatus = 0;
	// A folder at one of the printer's names goes whole: someone who could
	// write the folder made it, and it would keep the printer's name taken.
	for (const std::string &path : ours)
		nStatus |= RemoveWhole(path, pSteps);
	nStatus |= RemoveRcname(place, pSteps);
	// Every user's own defaults for it go with the printer; what cannot go
	// there fails, and keeps nothing of the printer's own.
	const int nDefaults = PurgeDefaults(place, pSteps);
	if (nStatus == 0 && foreign.empty()) {
		nStatus = Remove(place.szInf, true, pSteps);
		if (nStatus == 0)
			nStatus = Remove(place.szFolder, true, pSteps);
		if (nStatus == 0)
			pSteps->SyncFolder(PrintersRoot());
	} else if (!ours.empty()) {
		pSteps->SyncFolder(place.szInf);
	}
	for (const std::string &path : foreign)
		pSteps->Add(StepKind::kNotMadeHere, path);
	return nStatus != 0 || nDefaults != 0 || !foreign.empty() ? -1 : 0;
}

} // namespace qz
