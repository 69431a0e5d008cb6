// "check": what a printer's files hold that the tool cannot use, with file
// and line, and every stored value its capability file does not permit.
#ifndef QZADMIN_PRINTER_CHECK_H
#define QZADMIN_PRINTER_CHECK_H

#include "file_findings.h"
#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qzadmin {

using qz::Finding;
using qz::FindingSink;
using qz::SinkReport;

// Reads a capability file through the store (into g_RcInfo) and returns
// what it could not use, and how many entries had a known key.  Returns 0
// or the store's status (reported).
int CheckCapabilityFile(const char *pszFunc, std::vector<Finding> *pFindings,
    int *pnKnownEntries);

// The same for a capability file already read: `text`, read from the file
// named `file` (for the findings and the store's messages).
int CheckCapabilityText(const std::string &file, const std::string &text,
    std::vector<Finding> *pFindings, int *pnKnownEntries);

// Checks printer `name`: both files, and the values the settings file
// stores against what the capability file permits.  Returns 0 or the
// store's status (reported), the findings in *pFindings.
int CheckPrinter(const std::string &name, std::vector<Finding> *pFindings);

// Prints each finding as "<file>:<line>: <what>" to standard error.
void PrintFindings(const std::vector<Finding> &findings);

struct Install;

// What "check" takes besides the printer: where its queue is defined and
// whom lpd runs filters as ("" for lpd.conf's), and where this command is
// installed (null: unknown), which says where the filter is.
struct CheckFlags {
	std::string printcap;  // "" for this build's
	std::string filterUser;
	const Install *pInstall = nullptr;
};

// "check PRINTER": prints the findings, the printer's files' first, then
// its queue's; 0 only when there are none.  Without a printcap the queue
// is not checked, which a note says.
int RunCheck(const std::string &name, const CheckFlags &flags);

} // namespace qzadmin

#endif
