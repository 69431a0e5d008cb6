// Fuzzes the settings file reader, then writes every row back to memory.
#include "fuzz_common.h"

#include "qzfiletool.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
	qzfuzz::RestoreRecord();
	std::strcpy(g_RcInfo.szSection, "Fuzz");
	const int nStatus = LoadRcFile(qzfuzz::AsFile(data, size), &g_RcInfo);
	qzfuzz::Check(nStatus == 0 || nStatus == ERR_RC_PRINTER,
	    "documented status");
	qzfuzz::Check(std::strlen(g_RcInfo.szSection) < QZ_NAME_SIZE,
	    "section name fits");
	qzfuzz::Check(g_RcInfo.szSection[0] != '\0', "section name not empty");
	char szLine[QZ_LINE_SIZE];
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow)
		qzfuzz::Check(WriteParamLine(szLine, sizeof szLine, nRow,
				  &g_RcInfo) > 0, "every row can be written back");
	return 0;
}
