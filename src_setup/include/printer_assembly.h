// Putting a new printer in place whole, or taking it out whole.  Its folder
// is assembled beside its final place, in the printers root, under a name
// no printer can have (".qzadd.<printer>.XXXXXX"), with both files and
// their owners and modes, synced, and moved in by one rename.  So the
// printer's folder holds all of the printer or does not exist, at every
// instant; what a killed run leaves under such a name, the next "add" of
// that printer removes.
#ifndef QZ_PRINTER_ASSEMBLY_H
#define QZ_PRINTER_ASSEMBLY_H

#include "access_modes.h"
#include "printer_place.h"
#include "setup_steps.h"

#include <string>

namespace qz {

// Installs the printer with capability file text `func` and settings file
// text `rc`.  Refuses where the printer's folder exists already
// (kBothFilesExist, kFileExists or kFolderExists).  Its steps: kCreated
// for each folder above the printer it made.  Returns 0, or -1 with the
// failure among the steps; on failure nothing of it stays.
int InstallPrinter(const PrinterPlace &place, const std::string &func,
    const std::string &rc, const Access &access, SetupSteps *pSteps);

// Takes an installed printer's folder out again in one rename and removes
// it: "add" undoing itself when its instance cannot be made.  Returns 0, or
// -1 with the failure recorded (failure.h, not a step) and the printer
// left in place.
int WithdrawPrinter(const PrinterPlace &place, SetupSteps *pSteps);

} // namespace qz

#endif
