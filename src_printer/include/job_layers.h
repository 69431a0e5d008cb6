// What one print job prints, layer over layer, highest first:
//   job       the job's own options (LPRng's -Z);
//   preset    the preset the job picks with "preset=NAME": its user's own
//             of that name, else root's (job_preset.h);
//   defaults  its user's own defaults (own_defaults.h);
//   rcname    the settings file the rcname rule gives its user
//             (queue_settings.h);
//   printer   the printer's own settings file.
// Every value is checked against the capability file as a command-line
// pair is; one that fails is left out, with why, and the layer below
// gives that option.
#ifndef QZ_JOB_LAYERS_H
#define QZ_JOB_LAYERS_H

#include "filter_user.h"
#include "job_preset.h"
#include "job_source.h"
#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qz {

enum class From { kJob, kPreset, kDefaults, kRcname, kPrinter };

// "job", "preset", "defaults", "rcname", "printer".
const char *FromName(From from);

struct Printed {
	bool bSet = false;
	std::string value;
	From from = From::kPrinter;
};

struct LeftOut {
	From from;
	int nRow;           // -1 for a job option without a known key
	std::string value;  // a file's value, or the job option as given
	bool bValue;        // false: the file has no value word for the row
	std::string why;
};

struct Job {
	std::string ownSettings;  // the printer's own settings file
	JobSource source;
	JobPreset preset;
	Printed aPrinted[QZ_PARAM_COUNT];
	std::vector<LeftOut> leftOut;
};

// Resolves a job of `user` ("" when not known) with `options` ("" for
// none) on the printer at `place`, whose record `printer` holds (its
// capability file and own settings loaded) and whose own settings file is
// pJob->ownSettings; files are judged as `reader` opens them.
void ResolveJob(const PrinterPlace &place, const RcInfo &printer,
    const std::string &user, const std::string &options, FilterUser *pReader,
    Job *pJob);

// The file a layer's values come from ("" for the job's options).
std::string LayerFile(const Job &job, From from);

// "left out of <file or the job's options>: <why>".
std::string LeftOutText(const Job &job, const LeftOut &out);

} // namespace qz

#endif
