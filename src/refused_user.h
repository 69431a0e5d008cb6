// The second line of a setting run refused because this user may not
// change the settings file: who may, and the command that keeps the same
// options as the user's own defaults for their jobs.  It is worked out
// only after the run failed, so a setting run pays nothing for it.
#ifndef QZ_REFUSED_USER_H
#define QZ_REFUSED_USER_H

#include "settings_update.h"

// Whether Begin() failed because the settings lock refused this user: the
// lock file could not be made in the settings file's folder or opened
// (EACCES, EPERM), which only those who may write the file can.
bool MayNotWrite(const qz::SettingsUpdate &update, int nStatus);

// Writes the second line, after the error line, to standard error:
// "<program>: only root and group G may change <printer>; for your own
// jobs: qzprintconf-admin defaults <printer> <option>=<value>...".
void ExplainRefusal(int argc, char **argv, const qz::SettingsUpdate &update);

#endif
