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
	if (name.empty() || name.size() > kPrinterNameMax || name[0] == '.' ||
	    name[0] == '-')
		return false;
	for (const char c : name) {
		const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
		    (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
		if (!bPlain)
			return false;
	}
	return true;
}

} // namespace qz
