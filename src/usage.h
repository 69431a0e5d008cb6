// The usage listing of a run without arguments.
#ifndef QZ_USAGE_H
#define QZ_USAGE_H

#include <cstdio>

// Writes the usage listing for printer `name` to pStream: both file paths,
// then every row that can be set, from g_RcInfo.  Returns 0.
int PrintUsage(const char *pszProgram, FILE *pStream, const char *pszName);

#endif
