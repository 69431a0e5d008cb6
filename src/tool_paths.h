// The files of a printer, under the roots fixed when the tool is built.
#ifndef QZ_TOOL_PATHS_H
#define QZ_TOOL_PATHS_H

#include <climits>

namespace qz {

constexpr int kPathSize = PATH_MAX;

// Each returns false when the path does not fit in kPathSize.
bool BuildFuncPath(const char *pszName, char (&szPath)[kPathSize]);
bool BuildRcPath(const char *pszName, char (&szPath)[kPathSize]);
bool BuildRcnamePath(const char *pszPrinter, char (&szPath)[kPathSize]);

} // namespace qz

#endif
