// Making a folder's own changes survive a power loss: its entries (files
// created, renamed or removed in it) and its owner and mode.  A rename or an
// unlink is durable only once the folder that holds it is synced, a new
// folder only once its parent is.
#ifndef QZ_DURABLE_FOLDER_H
#define QZ_DURABLE_FOLDER_H

namespace qz {

// Syncs the folder at pszPath.  Returns 0, or -1 with the failure recorded
// (failure.h): "open" when it cannot be opened, "fsync" when the file system
// refuses.  A link at pszPath is not followed.
int SyncFolder(const char *pszPath);

// Renames the folder pszFrom to pszTo in one step, never replacing anything
// at pszTo (errno EEXIST, or ENOTEMPTY where a file system without an
// atomic "no replace" finds a folder there).  Returns 0, or -1 with the
// failure recorded.
int MoveFolderIn(const char *pszFrom, const char *pszTo);

} // namespace qz

#endif
