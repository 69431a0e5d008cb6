// A printer's name.
#include "printer_name.h"

#include <cstring>

namespace qz {

int TakePrinterName(std::string_view name, RcInfo *pRcInfo)
{
	if (name.size() > kPrinterNameMax)
		return ReportError(ERR_RC_PRINTER, nullptr);
	if (!name.empty())
		std::memcpy(pRcInfo->szPrinter, name.data(), name.size());
	pRcInfo->szPrinter[name.size()] = '\0';
	std::memcpy(pRcInfo->szSection, pRcInfo->szPrinter,
	    sizeof pRcInfo->szSection);
	return 0;
}

bool IsValidPrinterName(std::string_view name)
{
	if (name.empty() || name.size() > kPrinterNameMax || name == "." ||
	    name == "..")
		return false;
	for (const char c : name) {
		if (c <= ' ' || c > '~' || c == '/')
			return false;
	}
	return true;
}

} // namespace qz
