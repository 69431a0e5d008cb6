// Putting a new printer in place whole, or taking it out whole.  Its folder
// is assembled beside its final place, in the printers root, under a name
// no printer can have (".qzadd.<printer>.XXXXXX"), with both files and
// their owners and modes, synced, and moved in by one rename.  So the
// printer's folder holds all of the printer or does not exist, at every
// instant; what a killed run leaves under such a name, the next "add" of
// that printer removes.
#ifndef QZADMIN_PRINTER_ASSEMBLY_H
#define QZADMIN_PRINTER_ASSEMBLY_H

#include "printer_access.h"

#include <string>

namespace qzadmin {

// Installs printer `name` with capability file text `func` and settings
// file text `rc`.  Refuses (kStatusConflict) where the printer's folder
// exists already, naming the files found there or the folder, and the
// command that adds the instance of a printer already in place.  Returns 0
// or a status, said; on failure nothing of it stays.
int InstallPrinter(const std::string &name, const std::string &func,
    const std::string &rc, const Access &access);

// Takes an installed printer's folder out again in one rename and removes
// it: "add" undoing itself when its instance cannot be made.  Returns 0, or
// -1 with the failure recorded and the printer left in place.
int WithdrawPrinter(const std::string &name);

} // namespace qzadmin

#endif
