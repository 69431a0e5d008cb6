// The printcap entry of a printer's queue, as text ready to append to
// /etc/printcap: this installation's filter, a spool folder, the status
// file that keeps the filter's messages for "lpq -L", and where jobs go,
// after comment lines that say where its jobs go and what is left to do.
#ifndef QZ_PRINTCAP_TEXT_H
#define QZ_PRINTCAP_TEXT_H

#include <string>

namespace qz {

// Whether the printcap keeps `value` as written: not empty, no field
// separator, no backslash, no control character, nothing lpd would trim.
bool FitsPrintcap(const std::string &value);

// The entry of printer `name`'s queue, whose jobs run `filter` and go to
// `device`, or without one to a file in the spool folder, which lpd's
// filter user `lpdUser` must own.  The caller has checked that the name,
// the filter and the device fit (FitsPrintcap()).
std::string PrintcapEntryText(const std::string &name,
    const std::string &filter, const std::string &device,
    const std::string &lpdUser);

// The entry of printer `printer`'s queue for its preset `preset`
// (preset_queue.h): no filter and no device of its own, it hands each job
// to the printer's queue.  The caller has checked both names.
std::string PresetQueueEntryText(const std::string &printer,
    const std::string &preset);

} // namespace qz

#endif
