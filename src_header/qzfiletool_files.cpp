// The capability file and the settings file: readers and the writer.
//
// Capability file: only lines inside a "[SelectionItem]" section count; each
// is key=entry, where a LIST row's entry is a brace list of value words
// ({Plain,Thin}) and a RANGE row's entry is a quoted range ({"1~999"}).
//
// Settings file: one "[name]" header, then key=value lines; a choice row's
// value is a value word, a number row's value a decimal integer.
#include "qzfiletool.h"

#include "durable_file.h"
#include "failure.h"
#include "line_reader.h"
#include "regular_file.h"
#include "store_rows.h"
#include "store_text.h"
#include "unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>

using qz::View;

namespace {

constexpr std::string_view kSelectionHeader = "[SelectionItem]";
// Header and 22 rows: "[" + 31 + "]\n" and at most 15 + 1 + 18 + 1 a row.
static_assert(QZ_RC_TEXT_SIZE >= 35 + QZ_PARAM_COUNT * 35,
    "a whole settings file fits in QZ_RC_TEXT_SIZE");

// Whether text is a decimal number as the files write one: an optional
// sign, then digits and nothing else.
bool IsDecimal(std::string_view text)
{
	if (!text.empty() && (text.front() == '-' || text.front() == '+'))
		text.remove_prefix(1);
	return !text.empty() &&
	    text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether a range entry {"lo~hi"} that EntrySelectRange() took holds two
// numbers ({"1~abc"} reads as 0..1, which is no range anyone meant).
bool HoldsTwoNumbers(std::string_view entry)
{
	const std::size_t nTilde = entry.find('~', 1);
	const std::size_t nQuote = entry.find('"', nTilde + 1);
	return IsDecimal(qz::Head(qz::From(entry, 2), nTilde - 2)) &&
	    IsDecimal(qz::Head(qz::From(entry, nTilde + 1), nQuote - nTilde - 1));
}

// Notes that a row was given on this line; false when it was given before.
bool NoteRow(int nRow, int nLine, FileReport *pReport)
{
	int &nSeen = pReport->anRowLine[nRow];
	const bool bFirst = nSeen == 0;
	nSeen = nLine;
	return bFirst;
}

// Applies one entry of a [SelectionItem] section.  Returns 0 when it was
// used, otherwise the problem (QZ_LINE_*).  *pnLikely is the row the next
// line most likely names.
int ApplyCapabilityLine(const char *pszLine, int nLine, int *pnLikely,
    RcInfo *pRcInfo, FileReport *pReport)
{
	char szEntry[QZ_VALUE_SIZE];
	const int nRow = qz::SplitRowLine(pszLine, szEntry, *pnLikely);
	*pnLikely = nRow + 1;
	if (nRow == -2)
		return QZ_LINE_NO_EQUALS;
	if (!qz::IsValidRow(nRow))
		return QZ_LINE_UNKNOWN_KEY;
	++pReport->nKnownEntries;
	const bool bFirst = NoteRow(nRow, nLine, pReport);
	int nProblem = QZ_LINE_NOT_RESTRICTABLE;
	switch (GetParamType(nRow, pRcInfo)) {
	case PARAM_TYPE_LIST:
		nProblem = EntrySelectList(nRow, szEntry, pRcInfo) == 0 ? 0 :
		    QZ_LINE_BAD_LIST;
		break;
	case PARAM_TYPE_RANGE:
		nProblem = EntrySelectRange(nRow, szEntry, pRcInfo) == 0 &&
		    HoldsTwoNumbers(szEntry) ? 0 : QZ_LINE_BAD_RANGE;
		break;
	default:
		break;
	}
	return nProblem == 0 && !bFirst ? QZ_LINE_DUPLICATE_KEY : nProblem;
}

// Where the line stands: 1 inside [SelectionItem], 0 before any section,
// -1 inside another section (whose lines are not ours to judge).
int ClassifyCapabilityLine(const char *pszLine, int nLine, int *pnWhere,
    int *pnLikely, RcInfo *pRcInfo, FileReport *pReport)
{
	if (pszLine[0] == '[') {
		const bool bSelection = kSelectionHeader == pszLine;
		*pnWhere = bSelection ? 1 : -1;
		if (bSelection)
			Trace("Section OK :%s\n", pszLine);
		return bSelection ? 0 : QZ_LINE_OTHER_SECTION;
	}
	if (*pnWhere == 0)
		return QZ_LINE_OUTSIDE_SECTION;
	return *pnWhere > 0 ?
	    ApplyCapabilityLine(pszLine, nLine, pnLikely, pRcInfo, pReport) : 0;
}

// Applies one key=value line of a settings file.  Returns 0 when it was
// used, otherwise the problem (QZ_LINE_*).  *pnLikely as for a capability
// line.
int ApplySettingLine(const char *pszLine, int nLine, int *pnLikely,
    RcInfo *pRcInfo, FileReport *pReport)
{
	char szValue[QZ_VALUE_SIZE];
	const int nRow = qz::SplitRowLine(pszLine, szValue, *pnLikely);
	*pnLikely = nRow + 1;
	if (nRow == -2)
		return QZ_LINE_NO_EQUALS;
	if (!qz::IsValidRow(nRow))
		return QZ_LINE_UNKNOWN_KEY;
	++pReport->nKnownEntries;
	bool bTaken;
	if (qz::IsRangePosition(nRow)) {
		(void)SetNumericalParam(nRow, szValue, pRcInfo, 0);
		bTaken = IsDecimal(szValue);
	} else {
		bTaken = SelectParamItem(nRow, szValue, pRcInfo, 0) == 0;
	}
	// Only a value taken counts as the row's: a word the row lacks leaves
	// the value before it in place.
	if (!bTaken)
		return QZ_LINE_BAD_VALUE;
	return NoteRow(nRow, nLine, pReport) ? 0 : QZ_LINE_DUPLICATE_KEY;
}

void TellSink(const FileReport *pReport, int nLine, int nProblem,
    const char *pszLine)
{
	if (nProblem != 0 && pReport->pLineSink != nullptr)
		pReport->pLineSink(pReport->pContext, nLine, nProblem, pszLine);
}

void StartReport(FileReport *pReport)
{
	pReport->nKnownEntries = 0;
	for (int &nLine : pReport->anRowLine)
		nLine = 0;
}

// A settings header: the name runs from "[" to the first "]" or the end.
bool TakeSectionName(std::string_view line, RcInfo *pRcInfo)
{
	std::string_view name = qz::From(line, 1);
	name = qz::Head(name, name.find(']'));
	return !name.empty() && qz::CopyText(pRcInfo->szSection, name);
}

// The settings line of a valid row.  False when a choice row has no valid
// selection: such a row cannot be written faithfully.
bool AppendParamLine(qz::TextBuilder &text, int nRow, const RcInfo *pRcInfo)
{
	const ParamInfo &param = pRcInfo->pParams[nRow];
	text.Append(View(param.pszKey)).Append("=");
	if (qz::IsRangePosition(nRow)) {
		text.AppendDecimal(param.nValue);
	} else {
		const std::string_view word = qz::SelectedWord(param);
		if (word.empty())
			return false;
		text.Append(word);
	}
	text.Append("\n");
	return true;
}

} // namespace

int EntrySelectList(int nRow, const char *pszEntry, RcInfo *pRcInfo)
{
	std::string_view rest = View(pszEntry);
	if (rest.empty() || rest.front() != '{')
		return -1;
	rest.remove_prefix(1);
	ParamInfo &param = pRcInfo->pParams[nRow];
	bool bMatched = false;
	// The list ends at its first "}": nothing after it joins a word.
	for (;;) {
		// A plain scan: find_first_of() looks each character up in the set.
		std::size_t nEnd = 0;
		while (nEnd < rest.size() && rest[nEnd] != ',' && rest[nEnd] != '}')
			++nEnd;
		if (nEnd == rest.size())
			return -1;
		const int nChoice = qz::FindChoice(param, qz::Head(rest, nEnd));
		if (nChoice >= 0) {
			param.nEnable[nChoice] = 1;
			bMatched = true;
		}
		if (rest[nEnd] == '}')
			return bMatched ? 0 : -1;
		rest.remove_prefix(nEnd + 1);
	}
}

int EntrySelectRange(int nRow, const char *pszEntry, RcInfo *pRcInfo)
{
	Trace("EntrySelectRange: index(%d) param(%s)\n", nRow,
	    pszEntry != nullptr ? pszEntry : "");
	const std::string_view entry = View(pszEntry);
	if (entry.empty() || entry.front() != '{')
		return -1;
	const std::size_t nTilde = entry.find('~', 1);
	const std::size_t nQuote = nTilde == std::string_view::npos ?
	    std::string_view::npos : entry.find('"', nTilde + 1);
	const char cSecond = entry.size() > 1 ? entry[1] : '\0';
	if (cSecond != '"' || nQuote == std::string_view::npos) {
		const auto Position = [](std::size_t n) {
			return n == std::string_view::npos ? 0 : static_cast<int>(n);
		};
		Trace("EntrySelectRange error: ([0]=%c) (~=%d) (\"=%d)\n", cSecond,
		    Position(nTilde), Position(nQuote));
		return -1;
	}
	const std::string_view lower = qz::Head(qz::From(entry, 2), nTilde - 2);
	const std::string_view upper = qz::Head(qz::From(entry, nTilde + 1),
	    nQuote - nTilde - 1);
	Trace("EntrySelectRange: Min(%.*s) Max(%.*s)\n",
	    static_cast<int>(lower.size()), lower.data(),
	    static_cast<int>(upper.size()), upper.data());
	const int32_t nLower = qz::ParseDecimal(lower);
	const int32_t nUpper = qz::ParseDecimal(upper);
	ParamInfo &param = pRcInfo->pParams[nRow];
	param.nMin = qz::Truncate16(std::min(nLower, nUpper));
	param.nMax = qz::Truncate16(std::max(nLower, nUpper));
	return 0;
}

namespace {

// Reads a capability file from `reader` into the record.
int ReadCapabilities(qz::LineReader &reader, const char *pszName,
    RcInfo *pRcInfo, FileReport *pReport)
{
	StartReport(pReport);
	Trace("LoadFuncFile: file(%s)\n", pszName);
	char szLine[QZ_LINE_SIZE];
	int nWhere = 0;
	int nLikely = 0;
	int nRead;
	while ((nRead = qz::ReadContentLine(reader, szLine)) > 0) {
		const int nLine = reader.LineNumber();
		TellSink(pReport, nLine, ClassifyCapabilityLine(szLine, nLine,
		    &nWhere, &nLikely, pRcInfo, pReport), szLine);
	}
	return nRead < 0 ? ReportError(ERR_OPEN_FILE, pszName) : 0;
}

// Reads a settings file from `reader` into the record.
int ReadSettings(qz::LineReader &reader, const char *pszName,
    RcInfo *pRcInfo, FileReport *pReport)
{
	StartReport(pReport);
	char szLine[QZ_LINE_SIZE];
	bool bHeaderSeen = false;
	int nResult = 0;
	int nLikely = 0;
	int nRead;
	while ((nRead = qz::ReadContentLine(reader, szLine)) > 0) {
		if (szLine[0] == '[') {
			if (bHeaderSeen || !TakeSectionName(szLine, pRcInfo)) {
				nResult = ERR_RC_PRINTER;
				break;
			}
			bHeaderSeen = true;
		} else if (!bHeaderSeen) {
			nResult = ERR_RC_PRINTER;
			break;
		} else {
			const int nLine = reader.LineNumber();
			TellSink(pReport, nLine, ApplySettingLine(szLine, nLine,
			    &nLikely, pRcInfo, pReport), szLine);
		}
	}
	// A read error means the settings were only partly taken in; writing
	// them back would lose the rest, so it fails like a missing file.
	if (nRead < 0)
		return ReportError(ERR_OPEN_FILE, pszName);
	return ReportError(nResult, nullptr);
}

using Reading = int (*)(qz::LineReader &, const char *, RcInfo *,
    FileReport *);

// Feeds a source to one of the readers above.
int ReadSource(const DataSource *pSource, Reading pRead, RcInfo *pRcInfo,
    FileReport *pReport)
{
	FileReport unused{};
	if (pReport == nullptr)
		pReport = &unused;
	if (pSource->nFd >= 0) {
		qz::LineReader reader(pSource->nFd);
		return pRead(reader, pSource->pszName, pRcInfo, pReport);
	}
	qz::LineReader reader(std::string_view(pSource->pchText,
	    pSource->nTextLength));
	return pRead(reader, pSource->pszName, pRcInfo, pReport);
}

// Opens the file at pszPath once and feeds the descriptor to pRead.
int ReadPath(const char *pszPath, Reading pRead, RcInfo *pRcInfo,
    FileReport *pReport)
{
	// A FIFO, device or socket is not a data file: refused before any
	// open; nor is another user's link.
	qz::UniqueFd fd = qz::OpenDataFile(pszPath, O_RDONLY);
	if (!fd.IsOpen()) {
		StartReport(pReport);
		return ReportError(ERR_OPEN_FILE, pszPath);
	}
	const DataSource source{fd.Get(), nullptr, 0, pszPath};
	return ReadSource(&source, pRead, pRcInfo, pReport);
}

} // namespace

int LoadFuncFile(const char *pszPath, RcInfo *pRcInfo)
{
	FileReport report{};
	return ReadPath(pszPath, ReadCapabilities, pRcInfo, &report);
}

int LoadFuncFileReport(const char *pszPath, RcInfo *pRcInfo,
    FileReport *pReport)
{
	return ReadPath(pszPath, ReadCapabilities, pRcInfo, pReport);
}

int LoadFuncSource(const DataSource *pSource, RcInfo *pRcInfo,
    FileReport *pReport)
{
	return ReadSource(pSource, ReadCapabilities, pRcInfo, pReport);
}

int LoadRcFile(const char *pszPath, RcInfo *pRcInfo)
{
	FileReport report{};
	return ReadPath(pszPath, ReadSettings, pRcInfo, &report);
}

int LoadRcFileReport(const char *pszPath, RcInfo *pRcInfo,
    FileReport *pReport)
{
	return ReadPath(pszPath, ReadSettings, pRcInfo, pReport);
}

int LoadRcSource(const DataSource *pSource, RcInfo *pRcInfo,
    FileReport *pReport)
{
	return ReadSource(pSource, ReadSettings, pRcInfo, pReport);
}

int WriteParamLine(char *pszBuf, int nSize, int nRow, const RcInfo *pRcInfo)
{
	if (!qz::IsValidRow(nRow))
		return 0;
	qz::TextBuilder line(pszBuf, nSize > 0 ? static_cast<std::size_t>(nSize) : 0);
	const bool bOk = AppendParamLine(line, nRow, pRcInfo) && line.Ok();
	return bOk ? static_cast<int>(line.Size()) : -1;
}

int FormatRcFile(char *pszBuf, int nSize, const RcInfo *pRcInfo)
{
	qz::TextBuilder text(pszBuf, nSize > 0 ? static_cast<std::size_t>(nSize) : 0);
	text.Append("[").Append(View(pRcInfo->szSection)).Append("]\n");
	bool bOk = true;
	for (int nRow = 0; nRow < pRcInfo->nParamCount && nRow <= qz::kLastRow;
	     ++nRow)
		bOk = bOk && AppendParamLine(text, nRow, pRcInfo);
	return bOk && text.Ok() ? static_cast<int>(text.Size()) : -1;
}

int PutRcFile(const char *pszPath, const RcInfo *pRcInfo,
    const struct stat *pKept)
{
	return PutRcFile(pszPath, pRcInfo, pKept, nullptr);
}

int PutRcFile(const char *pszPath, const RcInfo *pRcInfo,
    const struct stat *pKept, qz::Failure *pUnsynced)
{
	char szText[QZ_RC_TEXT_SIZE];
	const int nLength = FormatRcFile(szText, sizeof szText, pRcInfo);
	if (nLength < 0)
		return qz::FailWith("FormatRcFile (a choice without a selection)",
		    EINVAL);
	const std::string_view text(szText, static_cast<std::size_t>(nLength));
	if (pKept != nullptr)
		return qz::ReplaceFileDurably(pszPath, text, qz::KeptAccess(*pKept),
		    pUnsynced);
	qz::FileAccess fresh;
	fresh.nMode = QZ_SETTINGS_MODE;
	return qz::ReplaceKeepingAccess(pszPath, text, fresh, pUnsynced);
}

int WriteRcFile(const char *pszPath, const RcInfo *pRcInfo)
{
	return PutRcFile(pszPath, pRcInfo, nullptr) == 0 ? 0 :
	    ReportError(ERR_OPEN_FILE, pszPath);
}
