// Opening a data file that must be a regular file.
//
// The paths come from the command line and from folders other users can
// write, so they may name a FIFO (an open would block), a device (opening
// one may act on it, a read may never end) or a socket.  So the type is
// known before anything is opened: the path is looked at first, only a
// regular file is opened (never blocking, never taking a terminal), and the
// descriptor must then be that same file.  What is checked afterwards is
// checked on the descriptor, and what is read is read from it.
#ifndef QZ_REGULAR_FILE_H
#define QZ_REGULAR_FILE_H

#include "unique_fd.h"

#include <sys/types.h>

namespace qz {

// Opens pszPath with O_NONBLOCK | O_NOCTTY | O_CLOEXEC added to nFlags
// (nMode for a file that O_CREAT creates), after a look at the path (lstat
// with O_NOFOLLOW, stat without) found a regular file or, with O_CREAT,
// nothing.  Returns the descriptor when it is the file looked at; otherwise
// nothing is left open, errno says why (EINVAL for a file of another type,
// ENOENT for none) and the failure is recorded (failure.h).  A file renamed
// onto the path between the look and the open is looked at again.
UniqueFd OpenRegularFile(const char *pszPath, int nFlags, mode_t nMode = 0);

// OpenRegularFile() for a printer's data file, whose folder may hold what
// another user planted: a symbolic link at pszPath is followed only when
// root or this process's own user owns the link, so nobody can point a
// privileged run at a file of their choosing.  A link of anyone else is
// refused (recorded as kCallLinkOwner, errno ELOOP).
UniqueFd OpenDataFile(const char *pszPath, int nFlags);

// For a file a user named (a settings file named for jobs, the admin
// command's inputs): 0, or -1 (errno ENOENT, recorded as kCallPseudoFile)
// when the open file lies on a file system of the kernel's own (proc,
// sysfs, devtmpfs, debugfs, cgroup and the like), whose files anyone can
// make say what they like and which nobody stores settings in.  Such a file
// counts as absent.  tmpfs, overlay and disk file systems are real.
int RefusePseudoFile(int fd);

} // namespace qz

#endif
