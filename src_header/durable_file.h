// Replacing a file so that its path holds the complete old or the complete
// new content at every instant, power loss included.
#ifndef QZ_DURABLE_FILE_H
#define QZ_DURABLE_FILE_H

#include <string_view>
#include <sys/types.h>

namespace qz {

// Writes `content` to a new file beside pszPath, syncs it, gives it `mode`,
// renames it over pszPath and syncs the directory (a directory that cannot
// be synced is accepted: some file systems refuse).  Returns 0, or -1 with
// pszPath untouched and no temporary file left.
int ReplaceFileDurably(const char *pszPath, std::string_view content,
    mode_t mode);

// Writes all of `data` to fd, retrying short writes; 0 or -1.
int WriteAll(int fd, std::string_view data);

} // namespace qz

#endif
