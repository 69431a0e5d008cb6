// Loading one printer's files into the store.
#include "printer_files.h"

#include "store_text.h"

#include <cstring>

namespace {

// The one rule for printer names: at most 31 characters, refused whole.
int TakePrinterName(std::string_view name, RcInfo *pRcInfo)
{
	if (!qz::CopyText(pRcInfo->szPrinter, name))
		return ReportError(ERR_RC_PRINTER, nullptr);
	std::memcpy(pRcInfo->szSection, pRcInfo->szPrinter,
	    sizeof pRcInfo->szSection);
	return 0;
}

int LoadBoth(const char *pszFunc, const char *pszRc, qz::SettingsLock *pLock,
    RcInfo *pRcInfo)
{
	const int nStatus = LoadFuncFile(pszFunc, pRcInfo);
	if (nStatus != 0)
		return nStatus;
	if (pLock != nullptr && pLock->Acquire(pszRc) != 0)
		return ReportError(ERR_OPEN_FILE, pszRc);
	return LoadRcFile(pszRc, pRcInfo);
}

} // namespace

int LoadPrinter(std::string_view name, const char *pszSettings,
    qz::SettingsLock *pLock, RcInfo *pRcInfo, PrinterFiles *pFiles)
{
	const int nStatus = TakePrinterName(name, pRcInfo);
	if (nStatus != 0)
		return nStatus;
	if (!qz::BuildFuncPath(pRcInfo->szPrinter, pFiles->szFunc) ||
	    !qz::BuildRcPath(pRcInfo->szPrinter, pFiles->szDefaultRc))
		return ReportError(ERR_OPEN_FILE, pRcInfo->szPrinter);
	pFiles->pszRc = pszSettings != nullptr ? pszSettings :
	    pFiles->szDefaultRc;
	return LoadBoth(pFiles->szFunc, pFiles->pszRc, pLock, pRcInfo);
}

int LoadPrinterFrom(std::string_view name, const char *pszFunc,
    const char *pszRc, RcInfo *pRcInfo)
{
	const int nStatus = TakePrinterName(name, pRcInfo);
	return nStatus != 0 ? nStatus : LoadBoth(pszFunc, pszRc, nullptr, pRcInfo);
}
