// "check": the store reads both files and says which lines it could not
// use; the values the settings file stores are held against the capability
// file with the same checks "set" makes.
#include "printer_check.h"

#include "admin_report.h"
#include "printer_loader.h"
#include "printer_name.h"
#include "printer_queue.h"
#include "quoting.h"
#include "setting_rows.h"

#include <cstdio>

namespace qzadmin {

using qz::Printable;
using qz::Quoted;

int CheckCapabilityFile(const char *pszFunc, std::vector<Finding> *pFindings,
    int *pnKnownEntries)
{
	FindingSink sink{pszFunc, pFindings};
	FileReport report = SinkReport(&sink);
	const int nStatus = LoadFuncFileReport(pszFunc, &g_RcInfo, &report);
	*pnKnownEntries = report.nKnownEntries;
	return nStatus;
}

int CheckCapabilityText(const std::string &file, const std::string &text,
    std::vector<Finding> *pFindings, int *pnKnownEntries)
{
	FindingSink sink{file.c_str(), pFindings};
	FileReport report = SinkReport(&sink);
	const DataSource source{-1, text.data(), text.size(), file.c_str()};
	const int nStatus = LoadFuncSource(&source, &g_RcInfo, &report);
	*pnKnownEntries = report.nKnownEntries;
	return nStatus;
}

int CheckPrinter(const std::string &name, std::vector<Finding> *pFindings)
{
	qz::PrinterPlace place;
	int nKnown = 0;
	int nStatus = qz::TakePrinter(name, &g_RcInfo, &place);
	if (nStatus == 0)
		nStatus = CheckCapabilityFile(place.szFunc, pFindings, &nKnown);
	if (nStatus != 0)
		return nStatus;
	FindingSink sink{place.szRc, pFindings};
	FileReport report = SinkReport(&sink);
	nStatus = LoadRcFileReport(place.szRc, &g_RcInfo, &report);
	if (nStatus == 0)
		qz::CheckStoredValues(place.szRc, report, g_RcInfo, g_RcInfo,
		    pFindings);
	return nStatus;
}

void PrintFindings(const std::vector<Finding> &findings)
{
	for (const Finding &finding : findings)
		std::fprintf(stderr, "%s:%d: %s\n", Printable(finding.file).c_str(),
		    finding.nLine, finding.what.c_str());
}

int RunCheck(const std::string &name, const CheckFlags &flags)
{
	std::vector<Finding> findings;
	int nStatus = CheckPrinter(name, &findings);
	if (nStatus != 0)
		return nStatus;
	QueueReport queue;
	const int nQueue = CheckQueue(name, flags.printcap, flags.filterUser,
	    flags.pInstall, &queue);
	PrintFindings(findings);
	if (!findings.empty())
		nStatus = Fail(1, "check: " + name + ": " + std::to_string(
		    findings.size()) + (findings.size() == 1 ? " line" : " lines") +
		    " the tool cannot use as written");
	else
		std::printf("%s: both files are clean\n", name.c_str());
	if (nQueue != 0)
		return nQueue;
	for (const std::string &note : queue.notes)
		std::printf("%s\n", note.c_str());
	PrintFindings(queue.problems);
	if (!queue.bFound)
		std::printf("note: no printcap at %s: the queue of %s is not "
		    "checked\n", Printable(queue.printcap).c_str(), name.c_str());
	else if (!queue.problems.empty())
		nStatus = Fail(1, "check: " + name + ": " + std::to_string(
		    queue.problems.size()) + (queue.problems.size() == 1 ?
		    " problem" : " problems") + " with its queue in " +
		    Printable(queue.printcap));
	else
		std::printf("%s: its queue in %s is ready\n", name.c_str(),
		    Printable(queue.printcap).c_str());
	return nStatus;
}

} // namespace qzadmin
