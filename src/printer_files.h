// One printer's files, as the tool and the admin command both handle them:
// loading them into the store, the rcname file, and the rewrite.
#ifndef QZ_PRINTER_FILES_H
#define QZ_PRINTER_FILES_H

#include "qzfiletool.h"
#include "settings_lock.h"
#include "tool_paths.h"

#include <string_view>

struct PrinterFiles {
	char szFunc[qz::kPathSize];       // the capability file
	char szDefaultRc[qz::kPathSize];  // the printer's own settings file
	const char *pszRc;                // the settings file loaded
};

// Takes the printer `name` into szPrinter and szSection, builds its paths
// into *pFiles, loads the capability file and then the settings file:
// pszSettings, or the printer's own when it is null.  With pLock, the
// settings file is locked before it is read (settings_lock.h), and stays
// locked as long as *pLock lives.
//
// A name over 31 characters cannot be held, nor written back as a section
// name: it is refused with ERR_RC_PRINTER.  Every failure is reported; the
// status is returned: 0, ERR_OPEN_FILE or ERR_RC_PRINTER.
int LoadPrinter(std::string_view name, const char *pszSettings,
    qz::SettingsLock *pLock, RcInfo *pRcInfo, PrinterFiles *pFiles);

// The same with both files named by the caller (files about to be installed
// for printer `name`); nothing is locked.
int LoadPrinterFrom(std::string_view name, const char *pszFunc,
    const char *pszRc, RcInfo *pRcInfo);

// Writes the rcname file (rcname_file.cpp): the absolute settings path of
// the latest setting run, for the print filters.  Returns 0 or
// ERR_OPEN_FILE (reported with pszRcnamePath).
int WriteRcnameFile(const char *pszRcnamePath, const char *pszSettingsPath);

// Rewrites the settings file, keeping the previous one reachable as
// "<path>.old" until the new one is in place.  The caller holds the
// settings lock.  Returns 0 or ERR_OPEN_FILE (reported); on failure the
// previous file is still at the path.
int RewriteSettings(const char *pszSettingsPath, const RcInfo *pRcInfo);

#endif
