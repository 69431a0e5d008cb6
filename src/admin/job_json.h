// A job's layers as programs and people read them: the JSON that "job"
// and "defaults" print, and the line that says why a value is left out.
#ifndef QZADMIN_JOB_JSON_H
#define QZADMIN_JOB_JSON_H

#include "job_layers.h"

#include <string>

namespace qzadmin {

using qz::Job;
using qz::JobSource;

// {"file", "state", "why"} of the user's own defaults; null for a job
// without a known user.
std::string JsonDefaults(const JobSource &source);

// [{"key", "value", "from"}...]: what the job prints, in table order.
std::string JsonPrinted(const Job &job);

// [{"from", "file", "key", "value", "why"} or {"from", "item", "why"}...]:
// what was left out, in order.
std::string JsonDropped(const Job &job);

// A row's value in a user's own defaults, as text ("" when not set).
std::string DefaultsValue(const qz::OwnDefaults &defaults, int nRow);

// "MediaType=Thick Copies=2", or "none".
std::string DefaultsKeysText(const qz::OwnDefaults &defaults);

// {"MediaType": "Thick", "Copies": 2}.
std::string JsonDefaultsKeys(const qz::OwnDefaults &defaults);

} // namespace qzadmin

#endif
