// The building block of durable_file.h and durable_create.h, private to
// this layer: a new temporary file beside the path, filled, synced and
// moved into place by a function of the caller's choice.
#ifndef QZ_DURABLE_PUT_H
#define QZ_DURABLE_PUT_H

#include "failure.h"
#include "file_access.h"

#include <string_view>

namespace qz {

// Puts the temporary file in place: 0, or -1 with the failure recorded.
using MoveFunction = int (*)(const char *pszTemp, const char *pszPath);

// Writes `content` to a new file "<pszPath>.qztmp.XXXXXX", gives it
// `access`, syncs and closes it, then pMove(temporary, pszPath) puts it in
// place and the folder is synced.  A termination signal meanwhile removes
// the temporary file (signal_cleanup.h).  Returns 0, or -1 with pszPath
// untouched, no temporary file left, and errno and the failure record as
// the failing call left them.  A folder that cannot be synced does not
// undo the file in place: 0 all the same, with the failing call and its
// errno in *pUnsynced where given (see durable_file.h for what counts).
int PutFileDurably(const char *pszPath, std::string_view content,
    const FileAccess &access, MoveFunction pMove,
    Failure *pUnsynced = nullptr);

// The same through the temporary file pszTemp, a name of the caller's
// choice, created as a new file (never through a link): -1 with errno
// EEXIST when anything is there already.  pUnsynced as above.
int PutNamedDurably(const char *pszTemp, const char *pszPath,
    std::string_view content, const FileAccess &access, MoveFunction pMove,
    Failure *pUnsynced = nullptr);

} // namespace qz

#endif
