// Constraint strings: groups Key={item,item,...} joined by "*".  The list
// in RcInfo starts with the built-in strings; added ones are heap copies
// that the list owns until FreeConstraint().
#include "qzfiletool.h"
#include "store_assert.h"
#include "store_text.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kConstraintMax = 1024;

// Whether v lies in one range item: "lo~hi", "lo~" or a single number,
// each number kept in 16 bits and the ends taken in either order.
bool InRangeItem(std::string_view item, int16_t nValue)
{
	const std::size_t nTilde = item.find('~');
	const int16_t nLow = qz::Truncate16(qz::ParseDecimal(qz::Head(item, nTilde)));
	int16_t nHigh = nLow;
	if (nTilde != std::string_view::npos && nTilde + 1 < item.size())
		nHigh = qz::Truncate16(qz::ParseDecimal(qz::From(item, nTilde + 1)));
	if (nHigh < nLow)
		return nHigh <= nValue && nValue <= nLow;
	return nLow <= nValue && nValue <= nHigh;
}

bool IsListed(const char *const *ppszList, int nCount, const char *pszText)
{
	for (int i = 0; i < nCount; ++i) {
		if (std::strcmp(ppszList[i], pszText) == 0)
			return true;
	}
	return false;
}

} // namespace

int MatchConstraintItem(int nKind, const char *pszValue, const char *pszList)
{
	if (pszValue == nullptr || pszList == nullptr)
		return 0;
	const std::string_view list(pszList);
	const std::size_t nOpen = list.find('{');
	const std::size_t nClose = list.find('}');
	if (nOpen == std::string_view::npos || nClose == std::string_view::npos ||
	    nOpen > nClose)
		return 0;
	if (nKind != PARAM_TYPE_LIST && nKind != PARAM_TYPE_FIXED &&
	    nKind != PARAM_TYPE_RANGE)
		return 0;
	const std::string_view value(pszValue);
	const int16_t nNumber = qz::Truncate16(qz::ParseDecimal(value));
	// The brace list ends at its first "}": items never run past it.
	std::string_view items = qz::Head(qz::From(list, nOpen + 1),
	    nClose - nOpen - 1);
	for (;;) {
		const std::size_t nComma = items.find(',');
		const std::string_view item = qz::Head(items, nComma);
		const bool bMatch = nKind == PARAM_TYPE_RANGE ?
		    InRangeItem(item, nNumber) : item == value;
		if (bMatch)
			return 1;
		if (nComma == std::string_view::npos)
			return 0;
		items.remove_prefix(nComma + 1);
	}
}

void AddConstraint(const char *pszText, RcInfo *pRcInfo)
{
	const std::string_view text = qz::View(pszText);
	if (text.empty() || text.size() > kConstraintMax) {
		Trace("Invalid length of constraint string(%d).\n",
		    static_cast<int>(text.size()));
		return;
	}
	const std::size_t nLast = text.rfind('}');
	if (nLast == std::string_view::npos)
		return;
	char *pszCopy = static_cast<char *>(std::malloc(nLast + 2));
	if (pszCopy == nullptr) {
		Trace("Insufficient Memory.\n");
		return;
	}
	std::memcpy(pszCopy, text.data(), nLast + 1);
	pszCopy[nLast + 1] = '\0';
	if (IsListed(pRcInfo->ppszConstraints, pRcInfo->nConstraints, pszCopy)) {
		Trace("The constraint is already Added: %s\n", pszCopy);
		std::free(pszCopy);
		return;
	}
	if (pRcInfo->nConstraints >= QZ_MAX_CONSTRAINTS) {
		Trace("The constraint list is full(%d): %s\n",
		    pRcInfo->nConstraints, pszCopy);
		std::free(pszCopy);
		return;
	}
	pRcInfo->ppszConstraints[pRcInfo->nConstraints++] = pszCopy;
}

int FreeConstraint(RcInfo *pRcInfo)
{
	qz::Require(pRcInfo != nullptr, "pRcInfo != NULL", __func__);
	while (pRcInfo->nConstraints > pRcInfo->nFixedConstraints) {
		--pRcInfo->nConstraints;
		std::free(pRcInfo->ppszConstraints[pRcInfo->nConstraints]);
		pRcInfo->ppszConstraints[pRcInfo->nConstraints] = nullptr;
	}
	return pRcInfo->nConstraints;
}
