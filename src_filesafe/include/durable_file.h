// Putting a file in place so that its path holds the complete old or the
// complete new content at every instant, power loss included.
//
// The content goes to a new temporary file beside the path ("<path>.XXXXXX",
// removed if a termination signal ends the process meanwhile: see
// signal_cleanup.h), which is synced, given its mode and renamed to the
// path; then the directory is synced.  Kills and injected faults cannot tell
// a missing sync, a power loss can: keep that order.
#ifndef QZ_DURABLE_FILE_H
#define QZ_DURABLE_FILE_H

#include <string_view>
#include <sys/types.h>

namespace qz {

// Writes `content` to a new file beside pszPath, syncs it, gives it nMode,
// renames it over pszPath and syncs the directory (a directory that cannot
// be synced is accepted: some file systems refuse).  Returns 0, or -1 with
// pszPath untouched, no temporary file left, and errno and the failure
// record (failure.h) as the failing call left them.
int ReplaceFileDurably(const char *pszPath, std::string_view content,
    mode_t nMode);

// The same, but never replaces anything: -1 (errno EEXIST) when pszPath
// exists, decided atomically by the rename itself.
int CreateFileDurably(const char *pszPath, std::string_view content,
    mode_t nMode);

// The building block of both: fills and syncs the temporary file, then
// pMove(temporary, path) puts it in place (0, or -1 with the failure
// recorded).
using MoveFunction = int (*)(const char *pszTemp, const char *pszPath);
int PutFileDurably(const char *pszPath, std::string_view content,
    mode_t nMode, MoveFunction pMove);

// Writes all of `data` to fd, retrying short writes; 0, or -1 with the
// failure recorded.
int WriteAll(int fd, std::string_view data);

} // namespace qz

#endif
