// Read-side queries of the record: a row's value as text, the device code
// of a selection, the value word selected for a key, and the "-P" handler.
#include "qzfiletool.h"
#include "store_assert.h"
#include "store_rows.h"
#include "store_text.h"

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kSectionOption = "-P";

// The current value of a row as text, in `digits` for a number; an empty
// view when the row has no valid current value.
std::string_view CurrentText(int nRow, const RcInfo *pRcInfo,
    char (&szDigits)[12])
{
	const int nKind = GetParamType(nRow, pRcInfo);
	if (nKind == PARAM_TYPE_NONE)
		return {};
	const ParamInfo &param = pRcInfo->pParams[nRow];
	if (nKind == PARAM_TYPE_RANGE) {
		if (param.nMin > param.nMax || param.nValue < param.nMin ||
		    param.nValue > param.nMax)
			return {};
		qz::TextBuilder text(szDigits, sizeof szDigits);
		text.AppendDecimal(param.nValue);
		return std::string_view(szDigits, text.Size());
	}
	if (param.ppszLabel == nullptr)
		return {};
	return qz::SelectedWord(param);
}

} // namespace

int GetParamItemValue(int nRow, const RcInfo *pRcInfo, char *pszBuf,
    int nSize)
{
	qz::Require(pRcInfo != nullptr, "pRcInfo != NULL", __func__);
	qz::Require(pszBuf != nullptr, "pszBuf != NULL", __func__);
	qz::Require(nSize != 0, "nSize != 0", __func__);
	char szDigits[12];
	const std::string_view text = CurrentText(nRow, pRcInfo, szDigits);
	if (text.empty())
		return -1;
	// The text and its terminator must fit.
	if (nSize < 0 || text.size() >= static_cast<std::size_t>(nSize)) {
		Trace("ERROR: Insufficient buffer size.\n");
		return -1;
	}
	std::memcpy(pszBuf, text.data(), text.size());
	pszBuf[text.size()] = '\0';
	return 0;
}

int GetPjpInnerValue(int nRow, const RcInfo *pRcInfo)
{
	qz::Require(pRcInfo != nullptr && qz::IsValidRow(nRow),
	    "row of the table", __func__);
	const ParamInfo &param = pRcInfo->pParams[nRow];
	if (param.nIndex < 0)
		Trace("ID(%d) index(%d)\n", nRow, param.nIndex);
	qz::Require(param.nIndex >= 0, "pParam->nIndex >= 0", __func__);
	qz::Require(param.nIndex < param.nItemCount,
	    "pParam->nIndex < pParam->nItemCount", __func__);
	return param.pnInnerValue[param.nIndex];
}

const char *GetParamValueString(const char *pszKey, const RcInfo *pRcInfo)
{
	const std::string_view key = qz::View(pszKey);
	for (int nRow = 0; nRow <= qz::kLastRow; ++nRow) {
		const ParamInfo &param = pRcInfo->pParams[nRow];
		if (qz::Equals(param.pszKey, key))
			return qz::SelectedWord(param).empty() ? nullptr :
			    param.ppszValue[param.nIndex];
	}
	return nullptr;
}

int SetPrinterOption(const char *const *ppszArgs, RcInfo *pRcInfo)
{
	const char *pszOption = ppszArgs[1];
	const char *pszValue = ppszArgs[2];
	const std::string_view value = qz::View(pszValue);
	// A name the settings file could not hold is refused, never cut.
	if (kSectionOption == qz::View(pszOption) && !value.empty() &&
	    qz::CopyText(pRcInfo->szSection, value))
		return 0;
	return ReportErrorPair(ERR_INVALID_OPTION, pszOption, pszValue);
}
