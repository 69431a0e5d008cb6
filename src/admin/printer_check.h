// "check": what a printer's files hold that the tool cannot use, with file
// and line, and every stored value its capability file does not permit,
// then what is wrong with its queue; the printer layer finds them
// (file_check.h), this says them.
#ifndef QZADMIN_PRINTER_CHECK_H
#define QZADMIN_PRINTER_CHECK_H

#include "file_check.h"
#include "install.h"
#include "printer_place.h"
#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qzadmin {

using qz::Finding;

// qz::CheckCapabilityText() into the store's record, for the files an
// instance is made from.
inline int CheckCapabilityText(const std::string &file,
    const std::string &text, std::vector<Finding> *pFindings,
    int *pnKnownEntries)
{
	return qz::CheckCapabilityText(file, text, &g_RcInfo, pFindings,
	    pnKnownEntries);
}

// Prints each finding as "<file>:<line>: <what>" to standard error.
void PrintFindings(const std::vector<Finding> &findings);

using qz::Install;

// What "check" takes besides the printer: where its queue is defined and
// whom lpd runs filters as ("" for lpd.conf's), and where this command is
// installed (null: unknown), which says where the filter is.
struct CheckFlags {
	std::string printcap;  // "" for this build's
	std::string filterUser;
	const Install *pInstall = nullptr;
};

// "check PRINTER" of the printer at `place`: prints the findings, the
// printer's files' first, then its queue's; 0 only when there are none.
// Without a printcap the queue is not checked, which a note says.
int RunCheck(const qz::PrinterPlace &place, const CheckFlags &flags);

} // namespace qzadmin

#endif
