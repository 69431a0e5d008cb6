// The usage listing of a run without arguments.
#ifndef QZ_USAGE_H
#define QZ_USAGE_H

#include "printer_place.h"

#include <cstdio>

// Writes the usage listing for the printer at `place` to pStream: both
// file paths, then every row that can be set, from g_RcInfo.  Returns 0.
int PrintUsage(const char *pszProgram, FILE *pStream,
    const qz::PrinterPlace &place);

#endif
