// Which rows of the table a program may set, and how a row holds its
// value: the one rule the tool's pairs and the admin command's KEY=VALUE
// pairs both follow.
#ifndef QZ_SETTING_ROWS_H
#define QZ_SETTING_ROWS_H

#include "qzfiletool.h"

namespace qz {

// A row can be set when it has an option word: the tool's pairs name rows
// by it, and a row without one ("Language") is kept as the settings file
// has it.
bool IsSettableRow(int nRow, const RcInfo *pRcInfo);

// A row that holds a number (within bounds) rather than a choice.
bool IsNumberRow(int nRow, const RcInfo *pRcInfo);

} // namespace qz

#endif
