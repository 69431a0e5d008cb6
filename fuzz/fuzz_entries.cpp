// Fuzzes the capability entry parsers and the line splitter.  The first
// byte picks the row; the rest is the text.
#include "fuzz_common.h"

#include "qzfiletool.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
	if (size == 0)
		return 0;
	qzfuzz::RestoreRecord();
	const int nRow = data[0] % QZ_PARAM_COUNT;
	const std::string text = qzfuzz::AsText(data + 1, size - 1);
	if (GetParamType(nRow, &g_RcInfo) == PARAM_TYPE_RANGE) {
		const int nResult = EntrySelectRange(nRow, text.c_str(), &g_RcInfo);
		qzfuzz::Check(nResult == 0 || nResult == -1, "range result");
	} else {
		const int nResult = EntrySelectList(nRow, text.c_str(), &g_RcInfo);
		qzfuzz::Check(nResult == 0 || nResult == -1, "list result");
	}
	if (text.size() < QZ_LINE_SIZE) {
		char szValue[QZ_VALUE_SIZE];
		const int nFound = SplitParamLine(text.c_str(), szValue);
		qzfuzz::Check(nFound >= -2 && nFound < QZ_PARAM_COUNT, "row");
	}
	return 0;
}
