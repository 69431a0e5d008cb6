// Fuzzes the capability file reader with arbitrary file contents.
#include "fuzz_common.h"

#include "qzfiletool.h"

#include <cstring>

// Puts the record back, loads the input over it as a file, then holds every row against its
// pristine copy: a load may alter permission flags but no setting. A property that fails aborts
// the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
	qzfuzz::RestoreRecord();
	const int nStatus = LoadFuncFile(qzfuzz::AsFile(data, size), &g_RcInfo);
	qzfuzz::Check(nStatus == 0, "a readable capability file loads");
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		const ParamInfo &param = g_RcInfo.pParams[nRow];
		const ParamInfo &pristine = qzfuzz::PristineRow(nRow);
		for (int i = 0; i < QZ_MAX_CHOICES; ++i) {
			qzfuzz::Check(param.nEnable[i] == 0 || param.nEnable[i] == 1,
			    "permission flags are 0 or 1");
			// With nItemCount 3, flags 3 and up must be 0.
			qzfuzz::Check(i < param.nItemCount || param.nEnable[i] == 0,
			    "only existing choices are permitted");
		}
		qzfuzz::Check(param.nIndex == pristine.nIndex &&
		    param.nValue == pristine.nValue,
		    "the capability file never changes a setting");
		// Rows below 20 pass without the comparison.
		qzfuzz::Check(nRow < 20 || std::memcmp(param.nEnable,
		    pristine.nEnable, sizeof param.nEnable) == 0,
		    "rows 20 and 21 keep their built-in permissions");
	}
	return 0;
}
