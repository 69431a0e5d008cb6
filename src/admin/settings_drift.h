// How "set" and "defaults" say the drift they found in a file
// (file_drift.h): refused with every finding, or each finding repaired.
#ifndef QZADMIN_SETTINGS_DRIFT_H
#define QZADMIN_SETTINGS_DRIFT_H

#include "file_drift.h"
#include "json_writer.h"

#include <string>

namespace qzadmin {

// --no-repair: prints every finding as "check" does and fails, saying
// what `doing` could not do.  Returns the status.
int RefuseDrift(const qz::FileDrift &drift, const std::string &doing,
    const std::string &command);

// Each finding a repair clears, as "repaired <file>:<line>: <what>"
// ("would repair" with bCheck).
void PrintRepairs(const qz::FileDrift &drift, bool bCheck);

// Those findings as a JSON list of "<file>:<line>: <what>" strings.
void JsonRepairs(const qz::FileDrift &drift, JsonWriter *pJson);

} // namespace qzadmin

#endif
