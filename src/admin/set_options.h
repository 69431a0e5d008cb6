// "set": options by key name, with the tool's checks, all or nothing,
// through the settings update the tool uses.
#ifndef QZADMIN_SET_OPTIONS_H
#define QZADMIN_SET_OPTIONS_H

#include "printer_place.h"

#include <string>
#include <vector>

namespace qzadmin {

struct SetFlags {
	bool bCheck = false;  // check and report, write nothing
	bool bJson = false;
	bool bNoRepair = false;  // refuse a settings file "check" finds wrong
};

// Applies KEY=VALUE pairs (a key name or an option word; keys and value
// words in any case, as FindRowLoose() and LooseValue() take them) to
// the printer at `place`; reports each change with the value's own word, or "no
// change".  A settings file that "check" finds wrong is rewritten clean
// (file_drift.h), each finding reported as repaired; with bNoRepair
// it is refused with the findings.  Writes nothing when nothing changes,
// and nothing at all with bCheck.
int SetOptions(const qz::PrinterPlace &place,
    const std::vector<std::string> &pairs, const SetFlags &flags);

} // namespace qzadmin

#endif
