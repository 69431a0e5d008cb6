// The preset a print job picks: the item "preset=NAME" among its options
// (key "preset" in any case), taken out before the options are read as
// keys of the printer.  Given twice, the last one counts, as a key given
// twice does among the options.  The job's user's own preset of that name
// is read (own_defaults.h), else root's (printer_preset.h); a name that is
// not a preset's, a preset neither has, or a file that fails its checks is
// left out of the job's options, with why, and the job prints without it.
#ifndef QZ_JOB_PRESET_H
#define QZ_JOB_PRESET_H

#include "filter_user.h"
#include "job_source.h"
#include "own_defaults.h"
#include "printer_place.h"
#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qz {

struct JobPreset {
	std::string name;       // as the job gave it; "" when it picks none
	bool bAsked = false;    // the job gave "preset="
	bool bUser = false;     // the file read is the user's, else root's
	OwnDefaults file;       // the preset read (IsRead()), or kNone
	std::vector<std::string> why;  // each reason it is left out, if it is
};

// The job's options without their "preset=" items, whose last value goes
// to *pName (and true to *pbAsked when there is one).
std::string TakePresetItems(const std::string &options, std::string *pName,
    bool *pbAsked);

// Reads the preset pPreset->name for the job whose source is `source`
// (its user known or not), the files judged as `reader` opens them.
void FindJobPreset(const PrinterPlace &place, const RcInfo &printer,
    const JobSource &source, FilterUser *pReader, JobPreset *pPreset);

} // namespace qz

#endif
