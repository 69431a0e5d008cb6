// Loading one printer's files into the store.
#include "printer_loader.h"

#include "failure.h"
#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>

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

int LoadOpenedFile(const char *pszPath, SourceLoader pLoad, RcInfo *pRcInfo,
    struct stat *pInfo)
{
	const UniqueFd fd = OpenDataFile(pszPath, O_RDONLY);
	if (!fd.IsOpen())
		return ReportError(ERR_OPEN_FILE, pszPath);
	if (pInfo != nullptr && ::fstat(fd.Get(), pInfo) != 0) {
		(void)Fail("fstat");
		return ReportError(ERR_OPEN_FILE, pszPath);
	}
	const DataSource source{fd.Get(), nullptr, 0, pszPath};
	return pLoad(&source, pRcInfo, nullptr);
}

int LoadPrinter(std::string_view name, const char *pszSettings,
    RcInfo *pRcInfo, PrinterFiles *pFiles)
{
	int nStatus = TakePrinterName(name, pRcInfo);
	if (nStatus == 0)
		nStatus = BuildPrinterFiles(pRcInfo->szPrinter, pszSettings, pFiles);
	if (nStatus == 0)
		nStatus = LoadOpenedFile(pFiles->szFunc, LoadFuncSource, pRcInfo);
	return nStatus != 0 ? nStatus : LoadOpenedFile(pFiles->pszRc,
	    LoadRcSource, pRcInfo);
}

} // namespace qz
