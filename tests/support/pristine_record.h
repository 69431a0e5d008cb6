// The record as the program starts with it, for tests and fuzz targets that
// must start every case from there.
#ifndef QZ_PRISTINE_RECORD_H
#define QZ_PRISTINE_RECORD_H

#include "qzfiletool.h"

namespace qztest {

// Puts g_RcInfo and its rows back as they were at start, releasing any
// constraint strings added since.
void RestorePristineRecord();

// A row as it was at start.
const ParamInfo &PristineRow(int nRow);

} // namespace qztest

#endif
