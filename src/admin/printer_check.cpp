// "check": the store reads both files and says which lines it could not
// use; the values the settings file stores are held against the capability
// file with the same checks "set" makes.
#include "printer_check.h"

#include "admin_report.h"
#include "option_rows.h"
#include "printer_loader.h"
#include "printer_name.h"
#include "printer_queue.h"
#include "quoting.h"
#include "setting_rows.h"

#include <cstdio>

namespace qzadmin {

using qz::Printable;
using qz::Quoted;
namespace {

constexpr const char *kProblems[] = {
	"",
	"a section this tool does not know",
	"an entry outside any [SelectionItem] section",
	"no \"=\" in the line",
	"an unknown key",
	"a key the capability file cannot limit",
	"a brace list that is not closed or holds no value word of the key",
	"a range that is not two numbers as {\"lo~hi\"}",
	"a key given before in this file",
	"a value this key does not have",
};

void Collect(void *pContext, int nLine, int nProblem, const char *pszLine)
{
	const auto *pSink = static_cast<const FindingSink *>(pContext);
	const bool bKnown = nProblem > 0 &&
	    nProblem < static_cast<int>(sizeof kProblems / sizeof kProblems[0]);
	char szValue[QZ_VALUE_SIZE];
	const int nRow = SplitParamLine(pszLine, szValue);
	pSink->pFindings->push_back({pSink->pszFile, nLine,
	    std::string(bKnown ? kProblems[nProblem] : "not used") + ": " +
	    Quoted(pszLine), nRow >= 0 ? nRow : -1, nRow >= 0 ? szValue : "",
	    nProblem});
}

} // namespace

FileReport SinkReport(FindingSink *pSink)
{
	FileReport report{};
	report.pLineSink = Collect;
	report.pContext = pSink;
	return report;
}

void CheckStoredValues(const char *pszRc, const FileReport &report,
    const RcInfo &record, std::vector<Finding> *pFindings)
{
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		const int nLine = report.anRowLine[nRow];
		const int nType = GetParamType(nRow, &g_RcInfo);
		if (nLine == 0 || !qz::IsSettableRow(nRow, &g_RcInfo) ||
		    (nType != PARAM_TYPE_LIST && nType != PARAM_TYPE_RANGE))
			continue;
		const std::string value = RecordValue(record, nRow);
		const Verdict verdict = CheckValue(nRow, value);
		if (!value.empty() && verdict.nStatus != 0)
			pFindings->push_back({pszRc, nLine, verdict.message, nRow, value,
			    0});
	}
}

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
		CheckStoredValues(place.szRc, report, g_RcInfo, pFindings);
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
