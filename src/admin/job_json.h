// A job's layers as programs and people read them: the JSON parts that
// "job" and "defaults" write into their reports, and the line that says
// why a value is left out.  Each part reads the printer's record it is
// given, for its keys and which rows are numbers.
#ifndef QZADMIN_JOB_JSON_H
#define QZADMIN_JOB_JSON_H

#include "job_layers.h"
#include "json_writer.h"

#include <string>

namespace qzadmin {

using qz::Job;
using qz::JobSource;

// {"file", "state", "why"} of the user's own defaults; null for a job
// without a known user.
void WriteDefaults(JsonWriter &json, const JobSource &source);

// The preset the job reads: null when none, else {"name", "scope"
// ("printer": root's; "user": its user's own), "path"}.
void WritePreset(JsonWriter &json, const qz::Job &job);

// [{"key", "value", "from"}...]: what the job prints, in table order.
void WritePrinted(JsonWriter &json, const RcInfo &printer, const Job &job);

// [{"from", "file", "key", "value", "why"} or {"from", "item", "why"}...]:
// what was left out, in order.
void WriteDropped(JsonWriter &json, const RcInfo &printer, const Job &job);

// {"MediaType": "Thick", "Copies": 2}.
void WriteDefaultsKeys(JsonWriter &json, const RcInfo &printer,
    const qz::OwnDefaults &defaults);

// A row's value in a user's own defaults, as text ("" when not set).
std::string DefaultsValue(const qz::OwnDefaults &defaults, int nRow);

// "MediaType=Thick Copies=2", or "none".
std::string DefaultsKeysText(const RcInfo &printer,
    const qz::OwnDefaults &defaults);


} // namespace qzadmin

#endif
