// The setup layer's steps (setup_steps.h) in the admin command's words:
// what was done on standard output, warnings and failures on standard
// error, each in the order it happened, as the command has always said
// them.
#ifndef QZADMIN_SETUP_REPORT_H
#define QZADMIN_SETUP_REPORT_H

#include "setup_steps.h"

#include <string>

namespace qzadmin {

// Says every step of an operation on printer `printer`, and sends what
// it changed to the system log (steps_record.h, change_log.h).  Returns the exit
// status of its first failure (kStatusConflict for a printer or instance
// already in place, or one that is not, 1 for any other), or 0 when none
// failed.
int SaySteps(const qz::SetupSteps &steps, const std::string &printer);

// A failed step as its message says it: "cannot remove /a/b: why".
std::string FailureText(const qz::SetupStep &step);

} // namespace qzadmin

#endif
