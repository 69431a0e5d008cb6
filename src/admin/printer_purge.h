// "remove --purge": taking a printer's files away, with what its setting
// runs left, and naming what it finds there that the tool did not make.
#ifndef QZADMIN_PRINTER_PURGE_H
#define QZADMIN_PRINTER_PURGE_H

#include <string>

namespace qzadmin {

// Removes what "add" and the printer's setting runs made: its files, their
// leftovers, the rcname file, and its folders, saying each ("removed X"),
// then syncs the folders that held them.  Anything else found there stays
// and is named; a file that cannot be removed is named with the cause.
// Run again after a failure or a kill, it finishes the job.  Returns 0 or
// a status, said.
int PurgePrinter(const std::string &name);

} // namespace qzadmin

#endif
