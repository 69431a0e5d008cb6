// "remove --purge": taking a printer's files away, with what its setting
// runs left, and finding what is there that the tool did not make.
#ifndef QZ_PRINTER_PURGE_H
#define QZ_PRINTER_PURGE_H

#include "printer_place.h"
#include "setup_steps.h"

namespace qz {

// Removes what "add" and the printer's setting runs made: its files, their
// leftovers (a folder at one of their names with all it holds), the
// rcname file and its temporaries, every user's own defaults for it
// (PurgeDefaults()) and its folders, each a kRemoved step, then syncs the
// folders that held them.  Anything else found there stays, a kNotMadeHere
// step each, after every other step; something at the rcname path or a
// temporary's that is no file stays too (kNotRcnameFile).  Run again after
// a failure or a kill, it finishes the job.  Returns 0, or -1 with the
// failures among the steps.
int PurgePrinter(const PrinterPlace &place, SetupSteps *pSteps);

} // namespace qz

#endif
