// Fuzzes the settings file reader, then writes every row back to memory;
// the same bytes handed over as text must read exactly alike.
#include "fuzz_common.h"

#include "qzfiletool.h"

#include <cstring>

// Reads the same bytes twice, once through a file and once from memory, each time over a freshly
// restored record. Both passes must return the same status and format to the same text, so the two
// ways in cannot drift apart.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
	qzfuzz::RestoreRecord();
	std::strcpy(g_RcInfo.szSection, "Fuzz");
	const int nStatus = LoadRcFile(qzfuzz::AsFile(data, size), &g_RcInfo);
	// A refused input is not a finding, and the checks below apply to it too.
	qzfuzz::Check(nStatus == 0 || nStatus == ERR_RC_PRINTER,
	    "documented status");
	qzfuzz::Check(std::strlen(g_RcInfo.szSection) < QZ_NAME_SIZE,
	    "section name fits");
	qzfuzz::Check(g_RcInfo.szSection[0] != '\0', "section name not empty");
	char szLine[QZ_LINE_SIZE];
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow)
		qzfuzz::Check(WriteParamLine(szLine, sizeof szLine, nRow,
				  &g_RcInfo) > 0, "every row can be written back");
	// The first result is kept as text because the second pass reuses g_RcInfo.
	char szFromFile[QZ_RC_TEXT_SIZE], szFromText[QZ_RC_TEXT_SIZE];
	qzfuzz::Check(FormatRcFile(szFromFile, sizeof szFromFile, &g_RcInfo) > 0,
	    "the record formats");
	qzfuzz::RestoreRecord();
	std::strcpy(g_RcInfo.szSection, "Fuzz");
	const DataSource text{-1, reinterpret_cast<const char *>(data), size,
	    "fuzz"};
	qzfuzz::Check(LoadRcSource(&text, &g_RcInfo, nullptr) == nStatus,
	    "text reads with the file's status");
	qzfuzz::Check(FormatRcFile(szFromText, sizeof szFromText, &g_RcInfo) > 0 &&
	    std::strcmp(szFromFile, szFromText) == 0, "text reads as the file");
	return 0;
}
