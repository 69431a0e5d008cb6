// Loading one printer's two files into the store, for reading.  A run that
// will rewrite the settings file uses settings_update.h instead, which
// locks before it loads.
#ifndef QZ_PRINTER_LOADER_H
#define QZ_PRINTER_LOADER_H

#include "printer_place.h"
#include "qzfiletool.h"

#include <string_view>

namespace qz {

// TakePrinterName() (printer_name.h), then PlacePrinter(): the one way a
// run turns the name it was given into the printer's places.  Returns 0,
// ERR_RC_PRINTER (a name too long) or ERR_OPEN_FILE (a path that does not
// fit, reported with the printer's name).
int TakePrinter(std::string_view name, RcInfo *pRcInfo, PrinterPlace *pPlace);

// Loads the capability file and the settings file pszSettings (null: the
// printer's own) of the printer at `place` into *pRcInfo, whose name
// TakePrinter() took, each through one open (the store's readers).  Every
// failure is reported; the status is returned: 0, ERR_OPEN_FILE or
// ERR_RC_PRINTER.
int LoadPrinterFiles(const PrinterPlace &place, const char *pszSettings,
    RcInfo *pRcInfo);

// The printer at `place`, its name and both of its own files, into
// *pRcInfo: TakePrinterName() (printer_name.h) of the place's name, then
// LoadPrinterFiles() of its own settings.
int LoadPlacedPrinter(const PrinterPlace &place, RcInfo *pRcInfo);

// TakePrinter(), then LoadPrinterFiles() of the printer's own settings.
int LoadPrinter(std::string_view name, RcInfo *pRcInfo, PrinterPlace *pPlace);

} // namespace qz

#endif
