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
	bool bReset = false;  // the words are keys to reset, not pairs
};

// Applies KEY=VALUE pairs (a key name or an option word; keys and value
// words in any case, as FindRowLoose() and LooseValue() take them) to
// the printer at `place`; reports each change with the value's own word, or "no
// change".  A settings file that "check" finds wrong is rewritten clean
// (file_drift.h), each finding reported as repaired; with bNoRepair
// it is refused with the findings.  Writes nothing when nothing changes,
// and nothing at all with bCheck.  With bReset the words are keys (as a
// pair's key) taken back to the built-in table's value, which a settings
// file that does not set them leaves; a KEY=VALUE pair among them is
// refused, as a change either resets or sets.
int SetOptions(const qz::PrinterPlace &place,
    const std::vector<std::string> &words, const SetFlags &flags);

} // namespace qzadmin

#endif
