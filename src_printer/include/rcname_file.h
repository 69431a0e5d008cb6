// The rcname file "lprng_<printer>_rcname": the absolute settings path of
// the latest setting run, read by the print filters.
#ifndef QZ_RCNAME_FILE_H
#define QZ_RCNAME_FILE_H

namespace qz {

struct Failure;  // failure.h

// How long a run that must name its settings file waits for the lock of
// another user's rcname file.
constexpr unsigned kRcnameWaitSeconds = 5;

// Writes the absolute form of pszSettingsPath (a relative path is joined to
// the working folder) to the rcname file at pszRcnamePath, waiting at most
// nWaitSeconds where another user's file must be rewritten in place under
// its lock.  Returns 0, or -1 with the cause recorded (failure.h); nothing
// is printed.  Whatever stops it (an error, a kill, a crash), the file
// holds the old path, the new one, or text every reader refuses.  With
// pUnsynced, a folder that could not be synced after the new file went in
// place is told there, as durable_file.h says (0 all the same).
int WriteRcnameFile(const char *pszRcnamePath, const char *pszSettingsPath,
    unsigned nWaitSeconds, Failure *pUnsynced = nullptr);

} // namespace qz

#endif
