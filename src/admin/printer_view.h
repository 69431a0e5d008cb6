// "show", "get", "keys" and "values": a printer's options as the tool sees
// them.  Nothing here writes.
#ifndef QZADMIN_PRINTER_VIEW_H
#define QZADMIN_PRINTER_VIEW_H

#include "printer_place.h"

#include <string>
#include <vector>

namespace qzadmin {

struct ShowFlags {
	bool bJson = false;
	std::string filterUser;  // whom to judge files as; "": lpd's user
};

// Every option with its choices or bounds, the current value and what the
// queue reads; as one JSON object with bJson.
int ShowPrinter(const qz::PrinterPlace &place, const ShowFlags &flags);

// The current value of each key, one a line.
int GetValues(const qz::PrinterPlace &place,
    const std::vector<std::string> &keys);

// The keys that can be set, one a line.
int ListKeys(const qz::PrinterPlace &place);

// The value words the capability file permits for a key or option word.
int ListValues(const qz::PrinterPlace &place,
    const std::string &keyOrOption);

} // namespace qzadmin

#endif
