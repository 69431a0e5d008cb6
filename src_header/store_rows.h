// How the store treats a row, by row number.
#ifndef QZ_STORE_ROWS_H
#define QZ_STORE_ROWS_H

#include "qzfiletool.h"

#include <string_view>

namespace qz {

constexpr int kLastRow = QZ_PARAM_COUNT - 1;
constexpr int kRowSkipBlank = 20;
constexpr int kRowLanguage = 21;

constexpr bool IsValidRow(int nRow)
{
	return nRow >= 0 && nRow <= kLastRow;
}

// Rows 4 and 13..18 hold numbers (kind RANGE); every other row holds a
// choice.  By position in the built-in table, so the store's own code can
// decide before any record is at hand.
constexpr bool IsRangePosition(int nRow)
{
	return nRow == 4 || (nRow >= 13 && nRow <= 18);
}

// SplitParamLine() that tries row nLikely before the others: readers pass
// the row after the one they found last.  Keys are unique, so the answer
// is the same whatever nLikely is.
int SplitRowLine(const char *pszLine, char *pszValue, int nLikely);

// Index of the first choice whose value word is exactly `value`, or -1.
int FindChoice(const ParamInfo &param, std::string_view value);

// The value word of the selected choice, or an empty view when none is
// validly selected.
std::string_view SelectedWord(const ParamInfo &param);

} // namespace qz

#endif
