// Drift in a settings file (file_drift.h): "check"'s findings for the
// file itself, and what each row held where the store could not take it.
#include "file_drift.h"

#include <utility>

namespace qz {

FileDrift::FileDrift(std::string file)
    : file_(std::move(file)), sink_{file_.c_str(), &findings_},
      report_(SinkReport(&sink_))
{
}

void FileDrift::Judge(const RcInfo &caps, const RcInfo &record)
{
	CheckStoredValues(file_.c_str(), report_, caps, record, &findings_);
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

void FileDrift::Keep(int nRow)
{
	abKept_[nRow] = true;
	abReset_[nRow] = false;
}

bool FileDrift::IsRepaired(const Finding &finding) const
{
	return finding.nProblem != 0 || finding.nRow < 0 ||
	    !abKept_[finding.nRow];
}

bool FileDrift::Any() const
{
	for (const Finding &finding : findings_) {
		if (IsRepaired(finding))
			return true;
	}
	return false;
}

bool FileDrift::Held(int nRow, std::string *pValue) const
{
	if (abHeld_[nRow])
		*pValue = aHeld_[nRow];
	return abHeld_[nRow];
}

bool FileDrift::Touched(int nRow) const
{
	return abReset_[nRow] || abHeld_[nRow];
}

} // namespace qz
