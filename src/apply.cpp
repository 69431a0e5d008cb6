// Applying the command line's -option value pairs to the settings record.
#include "apply.h"

#include "arguments.h"
#include "setting_rows.h"

namespace {

// Row result of one pair: 0, -1 (unknown option or value word, or a row
// that cannot be set), -2 (not permitted) or -3 (out of bounds).
int ApplyPair(int nRow, const char *pszValue, RcInfo *pRcInfo)
{
	if (!qz::IsSettableRow(nRow, pRcInfo))
		return -1;
	if (qz::IsNumberRow(nRow, pRcInfo))
		return SetNumericalParam(nRow, pszValue, pRcInfo, 1);
	return SelectParamItem(nRow, pszValue, pRcInfo, 1);
}

int StatusOf(int nResult)
{
	switch (nResult) {
	case -2:
		return ERR_PROHIBITED;
	case -3:
		return ERR_OUT_OF_RANGE;
	default:
		return ERR_INVALID_OPTION;
	}
}

// An option word without its value: only a lone "-rcfile" leaves one.
int LacksValue(int argc, char **argv, int nPos)
{
	return ReportError(ERR_INVALID_OPTION, nPos < argc ? argv[nPos] : nullptr);
}

} // namespace

int ApplyCommandParameters(int argc, char **argv, RcInfo *pRcInfo)
{
	for (int nPos = 1; NextParameterPair(argc, argv, &nPos); nPos += 2) {
		if (nPos + 1 >= argc)
			return LacksValue(argc, argv, nPos);
		const int nRow = FindParamByOption(argv[nPos]);
		const int nResult = ApplyPair(nRow, argv[nPos + 1], pRcInfo);
		Trace("ApplyCommandParameters: index(%d) nRet(%d)\n", nRow,
		    nResult);
		if (nResult != 0)
			return ReportErrorPair(StatusOf(nResult), argv[nPos],
			    argv[nPos + 1]);
	}
	return 0;
}

int CheckWithoutFiles(int argc, char **argv)
{
	if (!HoldsPairs(argc))
		return ReportError(ERR_INVALID_OPTION, nullptr);
	for (int nPos = 1; NextParameterPair(argc, argv, &nPos); nPos += 2) {
		if (nPos + 1 >= argc)
			return LacksValue(argc, argv, nPos);
		if (!qz::IsSettableRow(FindParamByOption(argv[nPos]), &g_RcInfo))
			return ReportErrorPair(ERR_INVALID_OPTION, argv[nPos],
			    argv[nPos + 1]);
	}
	return 0;
}
