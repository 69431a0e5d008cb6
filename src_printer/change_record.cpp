// The record's lines of an options change (change_record.h).
#include "change_record.h"

#include "quoting.h"
#include "row_values.h"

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

} // namespace

std::string OptionRecordLine(std::string_view subject,
    const OptionChange &change)
{
	return Line(subject, change.key + ": " + Shown(change.old) + " -> " +
	    Shown(change.now));
}

std::vector<std::string> RowRecordLines(std::string_view subject,
    const RcInfo &before, const RcInfo &after)
{
	std::vector<std::string> lines;
	for (int nRow = 0; nRow < after.nParamCount; ++nRow) {
		const ParamInfo &old = before.pParams[nRow];
		const ParamInfo &now = after.pParams[nRow];
		if (old.nIndex == now.nIndex && old.nValue == now.nValue)
			continue;
		OptionChange change{now.pszKey, RecordValue(before, nRow),
		    RecordValue(after, nRow)};
		if (change.old != change.now)
			lines.push_back(OptionRecordLine(subject, change));
	}
	return lines;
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
