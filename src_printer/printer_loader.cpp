// Loading one printer's files into the store.
#include "printer_loader.h"

#include "failure.h"

#include <cerrno>

namespace qz {

int BuildPrinterFiles(const char *pszPrinter, const char *pszSettings,
    PrinterFiles *pFiles)
{
	if (!BuildFuncPath(pszPrinter, pFiles->szFunc) ||
	    !BuildRcPath(pszPrinter, pFiles->szDefaultRc)) {
		(void)FailWith("snprintf (printer path)", ENAMETOOLONG);
		return ReportError(ERR_OPEN_FILE, pszPrinter);
	}
	pFiles->pszRc = pszSettings != nullptr ? pszSettings :
	    pFiles->szDefaultRc;
	return 0;
}

int LoadPrinter(std::string_view name, const char *pszSettings,
    RcInfo *pRcInfo, PrinterFiles *pFiles)
{
	int nStatus = TakePrinterName(name, pRcInfo);
	if (nStatus == 0)
		nStatus = BuildPrinterFiles(pRcInfo->szPrinter, pszSettings, pFiles);
	if (nStatus == 0)
		nStatus = LoadFuncFile(pFiles->szFunc, pRcInfo);
	return nStatus != 0 ? nStatus : LoadRcFile(pFiles->pszRc, pRcInfo);
}

} // namespace qz
