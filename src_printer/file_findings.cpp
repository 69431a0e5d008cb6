// Findings of a printer's files (file_findings.h): each line the store's
// readers cannot use, said with its problem, and each stored value held
// against the capability file with the checks "set" makes.
#include "file_findings.h"

#include "quoting.h"
#include "row_values.h"
#include "setting_rows.h"

namespace qz {
namespace {

// Indexed by the store's problem number, so the order here must follow those numbers; a new
// problem needs its text at the matching place.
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
	// With ten texts, problems 1 to 9 find theirs; 0, a negative number or 10 reads "not used"
	// instead of indexing outside the table.
	const bool bKnown = nProblem > 0 &&
	    nProblem < static_cast<int>(sizeof kProblems / sizeof kProblems[0]);
	char szValue[QZ_VALUE_SIZE];
	// Any negative row becomes -1 and szValue is then left unread; FileDrift::Judge() uses a row
	// of 0 or more as an array index.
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
    const RcInfo &caps, const RcInfo &record, std::vector<Finding> *pFindings)
{
	for (int nRow = 0; nRow < caps.nParamCount; ++nRow) {
		const int nLine = report.anRowLine[nRow];
		const int nType = GetParamType(nRow, &caps);
		if (nLine == 0 || !IsSettableRow(nRow, &caps) ||
		    (nType != PARAM_TYPE_LIST && nType != PARAM_TYPE_RANGE))
			continue;
		const std::string value = RecordValue(record, nRow);
		const Verdict verdict = CheckValue(caps, nRow, value);
		// Problem 0 marks a value that was taken but is not permitted, which is what makes
		// FileDrift::Judge() reset the row; an empty value gives no finding.
		if (!value.empty() && verdict.nStatus != 0)
			pFindings->push_back({pszRc, nLine, verdict.message, nRow, value,
			    0});
	}
}

} // namespace qz
