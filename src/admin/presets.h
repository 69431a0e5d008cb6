// "set PRINTER/PRESET": root's presets of a printer (printer_preset.h),
// made, changed and removed by whoever may change the printer, each value
// checked as "set" checks it, through the one change pipeline.
#ifndef QZADMIN_PRESETS_H
#define QZADMIN_PRESETS_H

#include "printer_place.h"

#include <string>
#include <vector>

namespace qzadmin {

struct PresetFlags {
	bool bReset = false;     // --reset [KEY...]: clear those, or all
	bool bCheck = false;     // say what would change, write nothing
	bool bJson = false;
	bool bNoRepair = false;  // refuse a file "check" would find wrong
};

// `words` are KEY=VALUE pairs, or with bReset the keys to take out of the
// preset (none: the preset goes).  A preset left holding nothing goes.
// Returns 0 or a status, said.
int SetPreset(const qz::PrinterPlace &place, const std::string &preset,
    const std::vector<std::string> &words, const PresetFlags &flags);

} // namespace qzadmin

#endif
