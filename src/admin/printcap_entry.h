// "printcap": prints a printcap entry for a printer's queue, or for the
// queue of one of its presets, ready to append to /etc/printcap (the
// setup layer's printcap_text.h), after saying what keeps it from working
// yet.
#ifndef QZADMIN_PRINTCAP_ENTRY_H
#define QZADMIN_PRINTCAP_ENTRY_H

#include "install.h"

#include <string>

namespace qzadmin {

using qz::Install;

// Prints the entry for printer `name` on standard output, with comment
// lines that say where its jobs go and what is left to do.  Jobs go to
// `device` (an absolute path), or without one to a file in the spool
// folder.  Returns 0, or kStatusUsage for a device the printcap cannot
// hold (said).
int PrintPrintcapEntry(const Install &install, const std::string &name,
    const std::string &device);

// Prints the entry of printer `name`'s queue for its preset `preset` (a
// checked name: preset_queue.h), which hands its jobs to the printer's
// own queue.  Returns 0.
int PrintPresetQueueEntry(const std::string &name, const std::string &preset);

} // namespace qzadmin

#endif
