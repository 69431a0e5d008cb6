// The system log's record of what a setup operation changed (its steps:
// setup_steps.h), as text: a line for each path made, removed or given
// another owner or mode, naming the printer ("Office: removed
// /usr/local/bin/qzprintconf_Office").  It only composes: the programs
// send the lines (change_log.h).
#ifndef QZ_STEPS_RECORD_H
#define QZ_STEPS_RECORD_H

#include "setup_steps.h"

#include <string>
#include <string_view>
#include <vector>

namespace qz {

// None where nothing was changed (warnings and failures change nothing).
std::vector<std::string> StepRecordLines(std::string_view printer,
    const SetupSteps &steps);

} // namespace qz

#endif
