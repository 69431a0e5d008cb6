// The roots fixed when a program is built, under which every printer's
// files lie: printer_place.h joins a printer's paths from them.
//
// printer_paths.cpp is compiled once per executable, with that build's
// roots (QZ_PRINTERS_ROOT, QZ_RCNAME_DIR, QZ_DEFAULTS_DIR, QZ_LPD_CONF,
// QZ_PRINTCAP):
// the shipped programs and the test builds differ only there.
#ifndef QZ_PRINTER_PATHS_H
#define QZ_PRINTER_PATHS_H

#include <climits>
#include <sys/types.h>

namespace qz {

constexpr int kPathSize = PATH_MAX;

// The second name a settings file has while it is rewritten.
inline constexpr char kBackupSuffix[] = ".old";

// The folder that holds a folder per printer.
const char *PrintersRoot();

// The folder of the printers' rcname files.
const char *RcnameFolder();

// Every user's own defaults live in one folder, a file per printer and
// user: "<folder>/<printer>.<uid>" (own_defaults.h).
const char *DefaultsFolder();

// LPRng's lpd configuration, which may name the user filters run as.
const char *LpdConfPath();

// LPRng's printcap, where the printers' queues are defined.
const char *PrintcapPath();

// "<settings path>.old"; false when it does not fit.
bool BuildBackupPath(const char *pszSettings,
    char (&szPath)[kPathSize + sizeof kBackupSuffix]);

} // namespace qz

#endif
