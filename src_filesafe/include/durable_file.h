// Putting a file in place so that its path holds the complete old or the
// complete new content at every instant, power loss included.
//
// The content goes to a new temporary file beside the path
// ("<path>.qztmp.XXXXXX", removed if a termination signal ends the process
// meanwhile: see signal_cleanup.h), which is given its owner and mode,
// written, synced and renamed to the path; then the directory is synced.
// Kills and injected faults cannot tell a missing sync, a power loss can:
// keep that order.  What a SIGKILL leaves behind carries that distinctive
// name, so RemoveStaleTemporaries() can take it away later.  Creating
// without replacing is durable_create.h.
#ifndef QZ_DURABLE_FILE_H
#define QZ_DURABLE_FILE_H

#include "file_access.h"
#include "temp_name.h"

#include <string_view>
#include <sys/stat.h>

namespace qz {

struct Failure;  // failure.h

// The access a replacement keeps from the file it replaces: its permission
// bits without write permission for others, its group, and its owner when
// the process may give files away (root).  When the group cannot be kept,
// the new file gives its group nothing.
FileAccess KeptAccess(const struct stat &previous);

// Writes `content` to a new file beside pszPath, syncs it, gives it `access`,
// renames it over pszPath and syncs the directory.  Returns 0, or -1 with
// pszPath untouched, no temporary file left, and errno and the failure
// record (failure.h) as the failing call left them.
//
// A directory that cannot be synced leaves the new file in place, only not
// yet durable: 0 all the same, and where pUnsynced is given, the call that
// failed ("open" or "fsync") and its errno go there, for the caller to
// warn; otherwise *pUnsynced is left as it was, and the failure record is
// not touched.  Two failures are no news and stay unsaid: a directory this
// user may write but not read (EACCES), which no one but its owner can
// sync, and a file system that cannot sync directories (EINVAL).
int ReplaceFileDurably(const char *pszPath, std::string_view content,
    const FileAccess &access, Failure *pUnsynced = nullptr);

// The same, keeping the access of the file at pszPath (KeptAccess(); links
// followed); where there is none, the new file gets `fresh`.  A writer that
// read the file through a descriptor keeps what fstat() said of that
// descriptor instead: ReplaceFileDurably() with KeptAccess().  pUnsynced
// as there.
int ReplaceKeepingAccess(const char *pszPath, std::string_view content,
    const FileAccess &fresh, Failure *pUnsynced = nullptr);

// Removes the temporary files of earlier processes beside pszPath (named
// "<path>.qztmp.XXXXXX") that are at least nMinAgeSeconds old.  Call it
// only while holding what serializes the writers of pszPath, or with an age
// no live writer reaches.  Failures are ignored: a leftover harms nothing.
void RemoveStaleTemporaries(const char *pszPath, unsigned nMinAgeSeconds);

} // namespace qz

#endif
