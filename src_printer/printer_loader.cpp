// Loading one printer's files into the store.
#include "printer_loader.h"

#include "failure.h"
#include "printer_name.h"

#include <cerrno>

namespace qz {

int NamePrinter(std::string_view name, const char *pszSettings,
    RcInfo *pRcInfo, PrinterFiles *pFiles)
{
	const int nStatus = TakePrinterName(name, pRcInfo);
	if (nStatus != 0)
		return nStatus;
	if (!BuildFuncPath(pRcInfo->szPrinter, pFiles->szFunc) ||
	    !BuildRcPath(pRcInfo->szPrinter, pFiles->szDefaultRc)) {
		(void)FailWith("snprintf (printer path)", ENAMETOOLONG);
		return ReportError(ERR_OPEN_FILE, pRcInfo->szPrinter);
	}
	pFiles->pszRc = pszSettings != nullptr ? pszSettings :
	    pFiles->szDefaultRc;
	return 0;
}

int LoadPrinter(std::string_view name, const char *pszSettings,
    RcInfo *pRcInfo, PrinterFiles *pFiles)
{
	int nStatus = NamePrinter(name, pszSettings, pRcInfo, pFiles);
	if (nStatus == 0)
		nStatus = LoadFuncFile(pFiles->szFunc, pRcInfo);
	return nStatus != 0 ? nStatus : LoadRcFile(pFiles->pszRc, pRcInfo);
}

} // namespace qz
