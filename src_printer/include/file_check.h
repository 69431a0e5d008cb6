// What "check" reads of a printer's files: the store reads both and says
// which lines it could not use, and the values the settings file stores
// are held against the capability file with the checks "set" makes.  The
// findings come back as data (file_findings.h); the admin command prints
// them.
#ifndef QZ_FILE_CHECK_H
#define QZ_FILE_CHECK_H

#include "file_findings.h"
#include "printer_place.h"
#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qz {

// Reads capability file pszFunc through the store into *pRecord and adds
// what it could not use to *pFindings; *pnKnownEntries: how many entries
// had a known key.  Returns 0 or the store's status (reported).
int CheckCapabilityFile(const char *pszFunc, RcInfo *pRecord,
    std::vector<Finding> *pFindings, int *pnKnownEntries);

// The same for a capability file already read: `text`, read from the file
// named `file` (for the findings and the store's messages).
int CheckCapabilityText(const std::string &file, const std::string &text,
    RcInfo *pRecord, std::vector<Finding> *pFindings, int *pnKnownEntries);

// Checks the printer at `place` into *pRecord: its name, both files, and
// the values the settings file stores against what the capability file
// permits.  Returns 0 or the store's status (reported), the findings in
// *pFindings.
int CheckPrinter(const PrinterPlace &place, RcInfo *pRecord,
    std::vector<Finding> *pFindings);

} // namespace qz

#endif
