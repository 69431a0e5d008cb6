// Which rows can be set.
#include "setting_rows.h"

namespace qz {

bool IsSettableRow(int nRow, const RcInfo *pRcInfo)
{
	return nRow >= 0 && nRow < pRcInfo->nParamCount &&
	    pRcInfo->pParams[nRow].pszOption != nullptr;
}

bool IsNumberRow(int nRow, const RcInfo *pRcInfo)
{
	return GetParamType(nRow, pRcInfo) == PARAM_TYPE_RANGE;
}

} // namespace qz
