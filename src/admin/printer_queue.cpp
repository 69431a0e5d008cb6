// A printer's queue in the printcap (printer_queue.h): reading the file,
// and holding each entry against the printers and the installed filter.
#include "printer_queue.h"

#include "admin_report.h"
#include "quoting.h"

#include "bounded_read.h"
#include "file_paths.h"
#include "filter_user.h"
#include "job_run.h"
#include "printer_name.h"
#include "printer_paths.h"
#include "regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzadmin {

using qz::Printable;
namespace {

// A printcap is a few KiB; a host with many queues, a few hundred.
constexpr std::size_t kPrintcapMax = 4 * 1024 * 1024;

bool PrinterExists(const std::string &name)
{
	qz::PrinterPlace place;
	return qz::IsValidPrinterName(name) && qz::PlacePrinter(name, &place) == 0 &&
	    qz::FindPrinterFolder(place) == 0;
}

bool IsProgram(const std::string &path)
{
	struct stat info;
	return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
	    ::access(path.c_str(), X_OK) == 0;
}

// "<printcap>:<line>: " for a finding's place.
Finding At(const std::string &printcap, int nLine, const std::string &what)
{
	Finding finding;
	finding.file = printcap;
	finding.nLine = nLine;
	finding.what = what;
	return finding;
}

std::string Note(const std::string &printcap, int nLine,
    const std::string &what)
{
	return Printable(printcap) + ":" + std::to_string(nLine) + ": note: " +
	    what;
}

// The filter of the printer's own entry: this installation's, or said.
void CheckFilter(const std::string &printcap, const PrintcapEntry &entry,
    const Install *pInstall, QueueReport *pReport)
{
	const std::string name = Printable(entry.names[0]);
	const PrintcapField *pFilter = entry.Find("if");
	const std::string program = FilterProgram(entry);
	if (pFilter == nullptr || program.empty())
		pReport->notes.push_back(Note(printcap, entry.nLine, name + " has no "
		    "input filter (:if=): its jobs print without the printer's "
		    "options"));
	else if (!IsOurFilter(program))
		pReport->notes.push_back(Note(printcap, pFilter->nLine, name +
		    " runs its own filter, " + Printable(program) + ", not "
		    "qzprintconf's"));
	else if (pInstall != nullptr && program != pInstall->filter)
		pReport->problems.push_back(At(printcap, pFilter->nLine, name +
		    ": qzprintconf's filter is installed at " +
		    Printable(pInstall->filter) + ", not at " + Printable(program)));
	else if (!IsProgram(program))
		pReport->problems.push_back(At(printcap, pFilter->nLine, name +
		    ": there is no filter at " + Printable(program) +
		    ": its jobs cannot print"));
}

// The spool folder of the printer's own entry, as lpd's filter user
// finds it.
void CheckSpool(const std::string &printcap, const PrintcapEntry &entry,
    qz::FilterUser *pUser, std::vector<Finding> *pFindings)
{
	const std::string name = Printable(entry.names[0]);
	const PrintcapField *pSpool = entry.Find("sd");
	const std::string folder = pSpool != nullptr ? pSpool->value :
	    std::string(kSpoolRoot) + "/" + entry.names[0];
	const int nLine = pSpool != nullptr ? pSpool->nLine : entry.nLine;
	struct stat info;
	const int nErrno = ::stat(folder.c_str(), &info) == 0 ? 0 : errno;
	if (nErrno != 0)
		pFindings->push_back(At(printcap, nLine, name + ": " + (nErrno ==
		    ENOENT ? "no spool folder " + Printable(folder) +
		    " (checkpc -f makes it)" : "cannot look at the spool folder " +
		    Printable(folder) + ": " + std::strerror(nErrno))));
	else if (!S_ISDIR(info.st_mode))
		pFindings->push_back(At(printcap, nLine, name + ": the spool folder " +
		    Printable(folder) + " is not a folder"));
	else if (!pUser->MayUseFolder(folder.c_str(), info))
		pFindings->push_back(At(printcap, nLine, name + ": lpd's user " +
		    Printable(pUser->Name()) + " cannot use the spool folder " +
		    Printable(folder) + " (checkpc -f puts it right)"));
}

} // namespace

PrintcapSource ChoosePrintcap(const std::string &named)
{
	if (!named.empty())
		return {named, true};
	return {qz::PrintcapPath(), false};
}

int LoadPrintcap(const PrintcapSource &source,
    std::vector<PrintcapEntry> *pEntries, bool *pbFound)
{
	*pbFound = false;
	const qz::UniqueFd fd = qz::OpenRegularFile(source.path.c_str(),
	    O_RDONLY);
	if (!fd.IsOpen() && errno == ENOENT && !source.bNamed)
		return 0;
	std::string text;
	if (!fd.IsOpen() || qz::ReadBounded(fd.Get(), kPrintcapMax, &text) != 0)
		return FailOn(1, "cannot read", source.path);
	*pEntries = ReadPrintcap(text);
	*pbFound = true;
	return 0;
}

std::string FilterProgram(const PrintcapEntry &entry)
{
	const PrintcapField *pFilter = entry.Find("if");
	if (pFilter == nullptr)
		return "";
	const std::string &command = pFilter->value;
	const std::size_t nEnd = command.find_first_of(" \t");
	return command.substr(0, nEnd);
}

bool IsOurFilter(const std::string &program)
{
	const std::size_t nSlash = program.rfind('/');
	return program.compare(nSlash == std::string::npos ? 0 : nSlash + 1,
	    std::string::npos, kFilterName) == 0;
}

int CheckQueue(const std::string &name, const std::string &printcap,
    const std::string &filterUser, const Install *pInstall,
    QueueReport *pReport)
{
	const PrintcapSource source = ChoosePrintcap(printcap);
	pReport->printcap = source.path;
	std::vector<PrintcapEntry> entries;
	if (LoadPrintcap(source, &entries, &pReport->bFound) != 0)
		return 1;
	if (!pReport->bFound)
		return 0;
	qz::FilterUser user(filterUser.c_str());
	bool bHasEntry = false;
	for (const PrintcapEntry &entry : entries) {
		if (entry.names.empty() || entry.IsTemplate())
			continue;
		const std::string &queue = entry.names[0];
		if (queue != name) {
			if (IsOurFilter(FilterProgram(entry)) && !PrinterExists(queue))
				pReport->problems.push_back(At(source.path, entry.nLine,
				    Printable(queue) + ": runs qzprintconf's filter, but there "
				    "is no printer " + Printable(queue) + ": its jobs are "
				    "aborted (see qzprintconf-admin list)"));
			continue;
		}
		bHasEntry = true;
		if (const PrintcapField *pTc = entry.Find("tc"))
			pReport->notes.push_back(Note(source.path, pTc->nLine,
			    Printable(name) + " takes fields from " +
			    Printable(pTc->value) + " (:tc=), which are not checked"));
		CheckFilter(source.path, entry, pInstall, pReport);
		CheckSpool(source.path, entry, &user, &pReport->problems);
	}
	std::stable_sort(pReport->problems.begin(), pReport->problems.end(),
	    [](const Finding &a, const Finding &b) { return a.nLine < b.nLine; });
	if (!bHasEntry)
		pReport->problems.push_back(At(source.path, 0, "no queue for printer " +
		    Printable(name) + " (qzprintconf-admin printcap " +
		    Printable(name) + " prints one)"));
	else if (user.Unknown())
		pReport->notes.push_back("note: lpd's user " + Printable(user.Name()) +
		    " is no user of this host (see lpd.conf's user=, or "
		    "--filter-user): who may use the spool folder is not checked");
	return 0;
}

int FindQueueEntries(const std::string &name, const std::string &printcap,
    std::string *pPath, std::vector<PrintcapEntry> *pEntries)
{
	const PrintcapSource source = ChoosePrintcap(printcap);
	*pPath = source.path;
	std::vector<PrintcapEntry> entries;
	bool bFound = false;
	if (LoadPrintcap(source, &entries, &bFound) != 0)
		return 1;
	pEntries->clear();
	for (PrintcapEntry &entry : entries) {
		if (!entry.names.empty() && entry.names[0] == name)
			pEntries->push_back(std::move(entry));
	}
	return 0;
}

void SayQueuesLeft(const std::string &name, const std::string &path,
    const std::vector<PrintcapEntry> &entries, bool bPurge)
{
	for (const PrintcapEntry &entry : entries) {
		const std::string where = Printable(path) + ":" +
		    std::to_string(entry.nLine) + ": the queue " + Printable(name) +
		    " is still there: ";
		const std::string program = FilterProgram(entry);
		if (!bPurge)
			std::printf("note: %sits jobs print with the printer's settings as "
			    "before; remove the entry to stop them\n", where.c_str());
		else if (IsOurFilter(program))
			Warn(where + "its jobs are aborted (no such printer) until the "
			    "entry is removed from the printcap");
		else
			Warn(where + "its jobs reach " + (program.empty() ? "the printer "
			    "without a filter" : "its filter " + Printable(program)) +
			    " without the printer's files; remove or mend the entry");
	}
}

} // namespace qzadmin
