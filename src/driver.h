// The command-line front end: the run sequence and its steps.
#ifndef QZ_DRIVER_H
#define QZ_DRIVER_H

#include "qzfiletool.h"

#include <cstdio>

// The whole run of one invocation; returns the exit status.
int RunTool(int argc, char **argv);

// Applies the -option value pairs in order (arguments.h says which pairs),
// stopping at the first that fails, which is reported with the pair as
// detail.  Returns 0, ERR_INVALID_OPTION, ERR_PROHIBITED or
// ERR_OUT_OF_RANGE.
int ApplyCommandParameters(int argc, char **argv, RcInfo *pRcInfo);

// Writes the usage listing for printer `name`, rows from g_RcInfo.
int PrintUsage(const char *pszProgram, FILE *pStream, const char *pszName);

#endif
