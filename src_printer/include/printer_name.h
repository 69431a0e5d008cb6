// A printer's name: how the programs take it, and the one length rule.
#ifndef QZ_PRINTER_NAME_H
#define QZ_PRINTER_NAME_H

#include "qzfiletool.h"

#include <cstddef>
#include <string_view>

namespace qz {

// Every instance of the tool is named this, followed by its printer.
inline constexpr std::string_view kInstancePrefix = "qzprintconf_";

// A name must be written back whole as a settings file's section name.
inline constexpr std::size_t kPrinterNameMax = QZ_NAME_SIZE - 1;

// Takes `name` into the record's szPrinter and szSection.  A name longer
// than kPrinterNameMax is refused whole (never cut): ERR_RC_PRINTER,
// reported.  Returns 0 or that status.
int TakePrinterName(std::string_view name, RcInfo *pRcInfo);

// A name the admin command may create or look up: 1 to kPrinterNameMax
// letters, digits, ".", "_" and "-", not starting with "." or "-".  Plain,
// so its paths stay under the printers root and no shell, completion or
// option parser ever reads it as anything but a name.
bool IsValidPrinterName(std::string_view name);

} // namespace qz

#endif
