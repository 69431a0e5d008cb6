// Reading a folder's entries whole, with a read error told apart from the
// end of the folder.
#ifndef QZ_FOLDER_ENTRIES_H
#define QZ_FOLDER_ENTRIES_H

#include <string>
#include <sys/stat.h>
#include <vector>

namespace qz {

// The names in the open folder fdDir (the descriptor stays open and
// unmoved), "." and ".." left out.  Returns 0, or -1 with the failure
// recorded (failure.h).
int ReadFolder(int fdDir, std::vector<std::string> *pEntries);

// The same for the folder at `path`, a link there not followed.  A folder
// that does not exist has no entries.
int ReadFolder(const std::string &path, std::vector<std::string> *pEntries);

// Whether something is at `path` (a link not followed): 1 (its lstat in
// *pInfo when given) or 0, or -1 with the failure recorded when that
// cannot be told.
int Probe(const std::string &path, struct stat *pInfo = nullptr);

} // namespace qz

#endif
