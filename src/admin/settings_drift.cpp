// The words for a file's drift (settings_drift.h).
#include "settings_drift.h"

#include "admin_report.h"
#include "printer_check.h"
#include "quoting.h"

#include <cstdio>

namespace qzadmin {

using qz::Escaped;
using qz::Printable;

// Turns the findings of one file's drift into messages: a refusal that lists all of them and
// returns a failing status, or just the ones a repair clears, as text lines or as JSON strings.
int RefuseDrift(const qz::FileDrift &drift, const std::string &doing,
    const std::string &command)
{
	PrintFindings(drift.Findings());
	const std::size_t nLines = drift.Findings().size();
	return Fail(1, doing + ": " + Escaped(drift.File()) + ": " +
	    std::to_string(nLines) + (nLines == 1 ? " line" : " lines") +
	    " the tool cannot use as written; without --no-repair, " + command +
	    " rewrites it clean");
}

void PrintRepairs(const qz::FileDrift &drift, bool bCheck)
{
	for (const Finding &finding : drift.Findings()) {
		if (!drift.IsRepaired(finding))
			continue;
		std::printf("%s %s:%d: %s\n", bCheck ? "would repair" : "repaired",
		    Printable(finding.file).c_str(), finding.nLine,
		    finding.what.c_str());
	}
}

void JsonRepairs(const qz::FileDrift &drift, JsonWriter *pJson)
{
	// The list is opened before the loop and closed after it, so a drift with no repaired finding
	// still gives an empty list.
	pJson->Array();
	for (const Finding &finding : drift.Findings()) {
		if (drift.IsRepaired(finding))
			pJson->String(finding.file + ":" + std::to_string(
			    finding.nLine) + ": " + finding.what);
	}
	pJson->End();
}

} // namespace qzadmin
