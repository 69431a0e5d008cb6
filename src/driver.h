// The command-line front end: the run sequence and its steps.
#ifndef QZ_DRIVER_H
#define QZ_DRIVER_H

#include "qzfiletool.h"

#include <cstdio>
#include <string_view>

// The option word whose value names the settings file to use.
inline constexpr std::string_view kRcFileOption = "-rcfile";

// The whole run of one invocation; returns the exit status.
int RunTool(int argc, char **argv);

// Applies the -option value pairs in order, stopping at the first that
// fails, which is reported with the pair as detail.  Returns 0,
// ERR_INVALID_OPTION, ERR_PROHIBITED or ERR_OUT_OF_RANGE.
int ApplyCommandParameters(int argc, char **argv, RcInfo *pRcInfo);

// Writes the usage listing for printer `name`, rows from g_RcInfo.
int PrintUsage(const char *pszProgram, FILE *pStream, const char *pszName);

// Records which settings file the run used, never following a link planted
// at the record path.  Returns 0 or ERR_OPEN_FILE (reported).
int WriteRecord(const char *pszRecordPath, const char *pszSettingsPath);

// Rewrites the settings file, keeping the previous one reachable as
// "<path>.old" until the new one is in place.  Returns 0 or ERR_OPEN_FILE
// (reported); on failure the previous file is still at the path.
int RewriteSettings(const char *pszSettingsPath, const RcInfo *pRcInfo);

#endif
