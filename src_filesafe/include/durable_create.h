// Creating a file durably without ever replacing one: what is at the path
// stays, decided atomically by the rename itself, so no check-then-act
// window exists.  Only the admin command links it.
#ifndef QZ_DURABLE_CREATE_H
#define QZ_DURABLE_CREATE_H

#include "durable_file.h"

#include <string_view>

namespace qz {

// ReplaceFileDurably() (durable_file.h) that never replaces anything: -1
// (errno EEXIST) when pszPath exists, a link included.  pUnsynced as there.
int CreateFileDurably(const char *pszPath, std::string_view content,
    const FileAccess &access, Failure *pUnsynced = nullptr);

} // namespace qz

#endif
