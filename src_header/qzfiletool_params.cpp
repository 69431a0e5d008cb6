// Row kinds, lookups by key and option, and the operations that change
// one setting.
#include "qzfiletool.h"
#include "store_assert.h"
#include "store_rows.h"
#include "store_text.h"

#include <cstring>
#include <string_view>

using qz::View;

int GetParamType(int nRow, const RcInfo *pRcInfo)
{
	qz::Require(pRcInfo != nullptr, "pRcInfo != NULL", __func__);
	if (nRow < 0 || nRow >= pRcInfo->nParamCount || nRow > qz::kLastRow)
		return PARAM_TYPE_NONE;
	if (qz::IsRangePosition(nRow))
		return PARAM_TYPE_RANGE;
	if (nRow == qz::kRowSkipBlank)
		return PARAM_TYPE_NONE;
	if (nRow == qz::kRowLanguage)
		return PARAM_TYPE_FIXED;
	return PARAM_TYPE_LIST;
}

int SplitParamLine(const char *pszLine, char *pszValue)
{
	return qz::SplitRowLine(pszLine, pszValue, 0);
}

int qz::SplitRowLine(const char *pszLine, char *pszValue, int nLikely)
{
	std::string_view line = View(pszLine);
	const std::size_t nEquals = line.find('=');
	if (nEquals == std::string_view::npos)
		return -2;
	const std::string_view key = qz::Head(line, nEquals);
	const std::string_view value = qz::From(line, nEquals + 1);
	// Callers pass a buffer of QZ_VALUE_SIZE; clip longer text rather than
	// overrun it (a file line is never that long).
	const std::size_t nCopy = value.size() < QZ_VALUE_SIZE - 1 ?
	    value.size() : QZ_VALUE_SIZE - 1;
	std::memcpy(pszValue, value.data(), nCopy);
	pszValue[nCopy] = '\0';
	// Keys are unique, so trying the likely row first changes only the
	// cost: a file written by the store lists its rows in table order.
	if (nLikely >= 0 && nLikely < g_RcInfo.nParamCount &&
	    qz::Equals(g_RcInfo.pParams[nLikely].pszKey, key))
		return nLikely;
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		if (qz::Equals(g_RcInfo.pParams[nRow].pszKey, key))
			return nRow;
	}
	return -1;
}

int FindParamByOption(const char *pszOption)
{
	const std::string_view option = View(pszOption);
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		const char *pszRowOption = g_RcInfo.pParams[nRow].pszOption;
		if (pszRowOption != nullptr && qz::Equals(pszRowOption, option))
			return nRow;
	}
	return -1;
}

int EnableParamItem(const char *pszValue, ParamInfo *pParam)
{
	const int nChoice = qz::FindChoice(*pParam, View(pszValue));
	if (nChoice < 0)
		return 0;
	pParam->nEnable[nChoice] = 1;
	return 1;
}

int FindParamItem(int nRow, const char *pszValue, const RcInfo *pRcInfo)
{
	if (!qz::IsValidRow(nRow) || nRow >= pRcInfo->nParamCount)
		return -1;
	return qz::FindChoice(pRcInfo->pParams[nRow], View(pszValue));
}

int SelectParamItem(int nRow, const char *pszValue, RcInfo *pRcInfo,
    int nCheck)
{
	ParamInfo &param = pRcInfo->pParams[nRow];
	const int nChoice = qz::FindChoice(param, View(pszValue));
	if (nChoice < 0)
		return -1;
	if (nCheck != 0 && param.nEnable[nChoice] != 1) {
		param.nIndex = -1;
		return -2;
	}
	param.nIndex = static_cast<int16_t>(nChoice);
	return 0;
}

int SetNumericalParam(int nRow, const char *pszText, RcInfo *pRcInfo,
    int nCheck)
{
	ParamInfo &param = pRcInfo->pParams[nRow];
	const int32_t nNumber = qz::ParseDecimal(View(pszText));
	int nResult = 0;
	if (nCheck != 0 && (nNumber < param.nMin || nNumber > param.nMax))
		nResult = -3;
	else
		param.nValue = qz::Truncate16(nNumber);
	Trace("SetNumericalParam: check(%d) index(%d) val(%d) min(%d) max(%d) "
	      "nResult(%d)\n", nCheck, nRow, nNumber, param.nMin, param.nMax,
	    nResult);
	return nResult;
}
