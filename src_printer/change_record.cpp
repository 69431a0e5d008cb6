// The record's lines of an options change (change_record.h).
#include "change_record.h"

#include "quoting.h"
#include "setting_rows.h"

namespace qz {
namespace {

std::string Shown(const std::string &value)
{
	return value.empty() ? std::string("(not set)") : Printable(value);
}

std::string Line(std::string_view subject, const std::string &what)
{
	std::string line(subject);
	line += ": ";
	line += what;
	return line;
}

// A row's value as RecordValue() gives it, written onto *pLine without a
// string of its own: a setting run of the tool pays for every
// instruction.
void AppendValue(const RcInfo &record, int nRow, std::string *pLine)
{
	const ParamInfo &param = record.pParams[nRow];
	if (!IsNumberRow(nRow, &record)) {
		// The row's selected word, as GetParamValueString() gives it,
		// without looking the row up by its key.
		const bool bWord = param.nIndex >= 0 &&
		    param.nIndex < param.nItemCount &&
		    param.ppszValue[param.nIndex][0] != '\0';
		*pLine += bWord ? param.ppszValue[param.nIndex] : "(not set)";
		return;
	}
	const int nValue = param.nValue;
	char szDigits[8];
	char *pch = szDigits + sizeof szDigits;
	unsigned nLeft = static_cast<unsigned>(nValue < 0 ? -nValue : nValue);
	do {
		*--pch = static_cast<char>('0' + nLeft % 10);
		nLeft /= 10;
	} while (nLeft != 0);
	if (nValue < 0)
		*--pch = '-';
	pLine->append(pch, static_cast<std::size_t>(szDigits + sizeof szDigits -
	    pch));
}

} // namespace

std::string OptionRecordLine(std::string_view subject,
    const OptionChange &change)
{
	return Line(subject, change.key + ": " + Shown(change.old) + " -> " +
	    Shown(change.now));
}

std::string RowRecordLine(std::string_view subject, const RcInfo &before,
    const RcInfo &after)
{
	std::string line;
	for (int nRow = 0; nRow < after.nParamCount; ++nRow) {
		const ParamInfo &old = before.pParams[nRow];
		const ParamInfo &now = after.pParams[nRow];
		if (old.nIndex == now.nIndex && old.nValue == now.nValue)
			continue;
		if (line.empty()) {
			line.reserve(256);
			line.append(subject).append(": ");
		} else {
			line += "; ";
		}
		line += now.pszKey;
		line += ": ";
		AppendValue(before, nRow, &line);
		line += " -> ";
		AppendValue(after, nRow, &line);
	}
	return line;
}

std::vector<std::string> ChangeRecordLines(std::string_view subject,
    const ChangeResult &result)
{
	std::vector<std::string> lines;
	for (const OptionChange &change : result.changes)
		lines.push_back(OptionRecordLine(subject, change));
	if (result.bWholeFile)
		lines.push_back(Line(subject, "(the whole file): unreadable -> "
		    "(not set)"));
	if (!result.bDrift)
		return lines;
	for (const Finding &finding : result.drift.Findings()) {
		if (result.drift.IsRepaired(finding))
			lines.push_back(Line(subject, "repaired " + Printable(
			    finding.file) + ":" + std::to_string(finding.nLine) +
			    ": " + finding.what));
	}
	return lines;
}

} // namespace qz
