// Loading one printer's files into the store.
#include "printer_loader.h"

#include "failure.h"
#include "printer_name.h"

#include <cerrno>

namespace qz {

int TakePrinter(std::string_view name, RcInfo *pRcInfo, PrinterPlace *pPlace)
{
	const int nStatus = TakePrinterName(name, pRcInfo);
	if (nStatus != 0)
		return nStatus;
	if (PlacePrinter(pRcInfo->szPrinter, pPlace) != 0) {
		(void)FailWith("snprintf (printer path)", ENAMETOOLONG);
		return ReportError(ERR_OPEN_FILE, pRcInfo->szPrinter);
	}
	return 0;
}

int LoadPrinterFiles(const PrinterPlace &place, const char *pszSettings,
    RcInfo *pRcInfo)
{
	const int nStatus = LoadFuncFile(place.szFunc, pRcInfo);
	return nStatus != 0 ? nStatus : LoadRcFile(pszSettings != nullptr ?
	    pszSettings : place.szRc, pRcInfo);
}

int LoadPlacedPrinter(const PrinterPlace &place, RcInfo *pRcInfo)
{
	const int nStatus = TakePrinterName(place.szName, pRcInfo);
	return nStatus != 0 ? nStatus : LoadPrinterFiles(place, nullptr,
	    pRcInfo);
}

int LoadPrinter(std::string_view name, RcInfo *pRcInfo, PrinterPlace *pPlace)
{
	const int nStatus = TakePrinter(name, pRcInfo, pPlace);
	return nStatus != 0 ? nStatus : LoadPrinterFiles(*pPlace, nullptr,
	    pRcInfo);
}

} // namespace qz
