// The one report of an options change (options_change.h), for "set" and
// "defaults" alike: "KEY: OLD -> NEW" lines ("would change " with
// --check), the repairs, or "no change"; a value not set is "(not set)".
// With --json, one line:
//   {"changed", "file", "changes": [{"key", "old", "new"}], "repaired",
//    "before", "after"}
// a value not set null, "before" and "after" the file's text.  A change
// made (not a check, not "no change") is also sent to the system log
// (change_log.h), a line for each option changed and finding repaired.
#ifndef QZADMIN_OPTIONS_REPORT_H
#define QZADMIN_OPTIONS_REPORT_H

#include "options_change.h"

#include <string>

namespace qzadmin {

struct ChangeText {
	std::string file;
	std::string before, after;  // the file's text, for --json
	// What the system log's record names as changed: the printer, its
	// preset, or whose defaults or preset of it; "" names the file.
	std::string record = "";
};

void ReportChange(const qz::ChangeResult &result, const ChangeText &text,
    bool bCheck, bool bJson);

// A warning for each folder the change could not sync.
void WarnUnsynced(const qz::ChangeResult &result);

} // namespace qzadmin

#endif
