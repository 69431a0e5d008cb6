// A printer's files as "check" reads them (file_check.h).
#include "file_check.h"

#include "printer_name.h"

namespace qz {

int CheckCapabilityFile(const char *pszFunc, RcInfo *pRecord,
    std::vector<Finding> *pFindings, int *pnKnownEntries)
{
	FindingSink sink{pszFunc, pFindings};
	// The report keeps a pointer to the local sink, so both must live until the load returns; the
	// findings outlast them in the caller's vector.
	FileReport report = SinkReport(&sink);
	const int nStatus = LoadFuncFileReport(pszFunc, pRecord, &report);
	*pnKnownEntries = report.nKnownEntries;
	// The entry count is handed over before the status is returned, so a failed load sets it too.
	return nStatus;
}

int CheckCapabilityText(const std::string &file, const std::string &text,
    RcInfo *pRecord, std::vector<Finding> *pFindings, int *pnKnownEntries)
{
	FindingSink sink{file.c_str(), pFindings};
	FileReport report = SinkReport(&sink);
	// The source points into the caller's text and file name, which must stay unchanged until the
	// load is done.
	const DataSource source{-1, text.data(), text.size(), file.c_str()};
	const int nStatus = LoadFuncSource(&source, pRecord, &report);
	*pnKnownEntries = report.nKnownEntries;
	return nStatus;
}

int CheckPrinter(const PrinterPlace &place, RcInfo *pRecord,
    std::vector<Finding> *pFindings)
{
	int nKnown = 0;
	int nStatus = TakePrinterName(place.szName, pRecord);
	if (nStatus == 0)
		nStatus = CheckCapabilityFile(place.szFunc, pRecord, pFindings,
		    &nKnown);
	if (nStatus != 0)
		return nStatus;
	FindingSink sink{place.szRc, pFindings};
	FileReport report = SinkReport(&sink);
	nStatus = LoadRcFileReport(place.szRc, pRecord, &report);
	// One record serves as both limits and values, since the settings were loaded over the
	// capabilities; a failed load leaves the stored values unjudged.
	if (nStatus == 0)
		CheckStoredValues(place.szRc, report, *pRecord, *pRecord, pFindings);
	return nStatus;
}

} // namespace qz
