// Drift in a settings file (settings_drift.h): "check"'s findings for the
// file itself, and what each row held where the store could not take it.
#include "settings_drift.h"

#include "admin_report.h"
#include "quoting.h"

#include <cstdio>
#include <utility>

namespace qzadmin {

using qz::Escaped;
using qz::JsonString;
using qz::Printable;

Drift::Drift(std::string file)
    : file_(std::move(file)), sink_{file_.c_str(), &findings_},
      report_(SinkReport(&sink_))
{
}

void Drift::Judge(const RcInfo &record)
{
	CheckStoredValues(file_.c_str(), report_, record, &findings_);
	for (const Finding &finding : findings_) {
		if (finding.nRow < 0)
			continue;
		if (finding.nProblem == 0)
			abReset_[finding.nRow] = true;
		// A word the row lacks counts when no later line gave a value.
		if (finding.nProblem == QZ_LINE_BAD_VALUE &&
		    finding.nLine > report_.anRowLine[finding.nRow]) {
			abHeld_[finding.nRow] = true;
			aHeld_[finding.nRow] = finding.value;
		}
	}
}

void Drift::Keep(int nRow)
{
	abKept_[nRow] = true;
	abReset_[nRow] = false;
}

bool Drift::IsRepaired(const Finding &finding) const
{
	return finding.nProblem != 0 || finding.nRow < 0 ||
	    !abKept_[finding.nRow];
}

bool Drift::Any() const
{
	for (const Finding &finding : findings_) {
		if (IsRepaired(finding))
			return true;
	}
	return false;
}

bool Drift::Held(int nRow, std::string *pValue) const
{
	if (abHeld_[nRow])
		*pValue = aHeld_[nRow];
	return abHeld_[nRow];
}

bool Drift::Touched(int nRow) const
{
	return abReset_[nRow] || abHeld_[nRow];
}

int Drift::Refuse(const std::string &doing, const std::string &command) const
{
	PrintFindings(findings_);
	const std::size_t nLines = findings_.size();
	return Fail(1, doing + ": " + Escaped(file_) + ": " +
	    std::to_string(nLines) + (nLines == 1 ? " line" : " lines") +
	    " the tool cannot use as written; without --no-repair, " + command +
	    " rewrites it clean");
}

void Drift::PrintRepairs(bool bCheck) const
{
	for (const Finding &finding : findings_) {
		if (!IsRepaired(finding))
			continue;
		std::printf("%s %s:%d: %s\n", bCheck ? "would repair" : "repaired",
		    Printable(finding.file).c_str(), finding.nLine,
		    finding.what.c_str());
	}
}

std::string Drift::JsonRepairs() const
{
	std::string json = "[";
	for (const Finding &finding : findings_) {
		if (IsRepaired(finding))
			json += std::string(json.size() > 1 ? ", " : "") + JsonString(
			    finding.file + ":" + std::to_string(finding.nLine) + ": " +
			    finding.what);
	}
	return json + "]";
}

} // namespace qzadmin
