// "access": putting an existing printer right for who may change it
// (access_modes.h has the table), also one added when its folder was
// writable by everyone; and finding what of a printer everybody may write,
// which "show" warns about.
#ifndef QZ_ACCESS_REPAIR_H
#define QZ_ACCESS_REPAIR_H

#include "access_modes.h"
#include "printer_place.h"
#include "setup_steps.h"

#include <string>
#include <vector>

namespace qz {

// Puts the printer's folders right for `access`, renews both files with
// that access (new files renamed in, so no descriptor opened before keeps
// writing them), removes the lock, backup and temporary files of users who
// may no longer change the printer, puts the rcname file right
// (SettleSlot()), and syncs it all.  Its steps: kAccess for each folder and
// file ("old -> new" where it changed), kRemoved for each leftover.
// Returns 0, or -1 with the failures among the steps (kNoPrinter where
// the folder of its files is not there).
int RepairAccess(const PrinterPlace &place, const Access &access,
    SetupSteps *pSteps);

// The printer's folders and files that everybody may write.
std::vector<std::string> WritableByEveryone(const PrinterPlace &place);

} // namespace qz

#endif
