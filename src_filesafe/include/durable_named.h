// Replacing a file durably (durable_file.h) through a temporary file whose
// name the caller chooses, for a writer that must find what a killed run
// of its own left without listing the folder.
#ifndef QZ_DURABLE_NAMED_H
#define QZ_DURABLE_NAMED_H

#include "file_access.h"

#include <string_view>

namespace qz {

struct Failure;  // failure.h

// ReplaceFileDurably() with the temporary file at pszTemp, created as a
// new file and never through a link.  Returns 0, or -1 with pszPath
// untouched, no temporary file left, and errno and the failure record
// (failure.h) as the failing call left them: errno EEXIST (call "open")
// when something is at pszTemp already, which is then left as it is.  A
// folder that cannot be synced: as ReplaceFileDurably() says.
int ReplaceFileVia(const char *pszPath, const char *pszTemp,
    std::string_view content, const FileAccess &access,
    Failure *pUnsynced = nullptr);

} // namespace qz

#endif
