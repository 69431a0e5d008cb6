// Loading one printer's two files into the store, for reading.  A run that
// will rewrite the settings file uses settings_update.h instead, which
// locks before it loads.
#ifndef QZ_PRINTER_LOADER_H
#define QZ_PRINTER_LOADER_H

#include "printer_name.h"
#include "printer_paths.h"
#include "qzfiletool.h"

#include <string_view>

namespace qz {

struct PrinterFiles {
	char szFunc[kPathSize];       // the capability file
	char szDefaultRc[kPathSize];  // the printer's own settings file
	const char *pszRc;            // the settings file loaded
};

// Builds the paths of printer pszPrinter (the name the record holds,
// printer_name.h) into *pFiles, and sets pszRc to pszSettings, or to the
// printer's own settings file when that is null.  Returns 0, or
// ERR_OPEN_FILE, reported with the printer's name, when a path does not
// fit.
int BuildPrinterFiles(const char *pszPrinter, const char *pszSettings,
    PrinterFiles *pFiles);

// TakePrinterName(), BuildPrinterFiles(), then loads the capability file
// and the settings file, each through one open (the store's readers).
// Every failure is reported;
// the status is returned: 0, ERR_OPEN_FILE or ERR_RC_PRINTER.
int LoadPrinter(std::string_view name, const char *pszSettings,
    RcInfo *pRcInfo, PrinterFiles *pFiles);

} // namespace qz

#endif
