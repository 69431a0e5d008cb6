// The files an LPRng queue of this host leans on, as lpd finds them: the
// printcap's text, a queue's spool folder as lpd's filter user may use it,
// the program its entry runs, and whether the printer a queue is named
// after exists.  Facts only: what they mean for a queue is judged above,
// and nothing here prints.
#ifndef QZ_QUEUE_FILES_H
#define QZ_QUEUE_FILES_H

#include "filter_user.h"

#include <string>

namespace qz {

// Where lpd keeps the spool folder of queue P when its entry names none
// (":sd="): <kSpoolRoot>/P.
inline constexpr char kSpoolRoot[] = "/var/spool/lpd";

// Reads the printcap at `path` into *pText.  Returns 0 with *pbFound false
// when it is not there and bMissingIsNone (this build's own printcap,
// which a host without lpd lacks), 0 with it true when read, or -1 with
// the failure recorded (failure.h).
int ReadPrintcapText(const std::string &path, bool bMissingIsNone,
    std::string *pText, bool *pbFound);

// Whether `path` is a regular file this process may run.
bool IsProgram(const std::string &path);

// Whether anything is at `path` (stat() follows links).
bool PathExists(const std::string &path);

// Whether `name` is a printer's name and that printer's files are there.
bool PrinterExists(const std::string &name);

// A spool folder as lpd's filter user finds it.
enum class SpoolState {
	kUsable,
	kMissing,     // nothing at the path
	kUnseen,      // stat() failed otherwise: *pnErrno says why
	kNotFolder,
	kForbidden,   // the user cannot list, make and remove files in it
};

SpoolState LookAtSpool(const std::string &folder, FilterUser *pUser,
    int *pnErrno);

} // namespace qz

#endif
