// The system log's record of a change, as text: a line for each option a
// change set and each finding it repaired, naming what was changed
// ("Office: MediaType: Plain -> Thick").  It only composes: the programs
// send the lines, after who made the change (change_log.h).
#ifndef QZ_CHANGE_RECORD_H
#define QZ_CHANGE_RECORD_H

#include "options_change.h"
#include "qzfiletool.h"

#include <string>
#include <string_view>
#include <vector>

namespace qz {

// "SUBJECT: KEY: OLD -> NEW"; a value not set is "(not set)".
std::string OptionRecordLine(std::string_view subject,
    const OptionChange &change);

// A setting run of the tool, as one line (one message is what its budget
// affords): each row whose value differs from `before` (the same
// printer's record as read) to `after`, "SUBJECT: KEY: OLD -> NEW; KEY:
// OLD -> NEW"; "" when none does.
std::string RowRecordLine(std::string_view subject, const RcInfo &before,
    const RcInfo &after);

// What a change that was made did to `subject` (a printer, or whose
// defaults of it): each option changed, a file not read that went whole,
// each finding repaired.  None for a change that changed nothing.
std::vector<std::string> ChangeRecordLines(std::string_view subject,
    const ChangeResult &result);

} // namespace qz

#endif
