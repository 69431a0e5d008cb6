// Opening a data file that must be a regular file.
//
// The paths come from the command line and from folders other users can
// write, so they may name a FIFO (an open would block, or release a writer
// waiting on it), a device (opening one may act on it, a read may never
// end) or a socket.  So the type is known before anything is opened: the
// path is first opened with O_PATH, which reaches no driver and no FIFO,
// and only a regular file found so is opened for real, through that very
// descriptor (/proc/self/fd), never blocking, never taking a terminal.  A
// link or a rename between the look and the open cannot swap anything in.
// What is checked afterwards is checked on the descriptor, and what is
// read is read from it.
#ifndef QZ_REGULAR_FILE_H
#define QZ_REGULAR_FILE_H

#include "unique_fd.h"

#include <sys/types.h>

namespace qz {

// Opens pszPath with O_NONBLOCK | O_NOCTTY | O_CLOEXEC added to nFlags
// (nMode for a file that O_CREAT creates, which it then creates as a new
// file, never through a link).  Returns the descriptor when the path names
// a regular file; otherwise nothing is left open, errno says why (EINVAL
// for a file of another type, ENOENT for none) and the failure is recorded
// (failure.h).  Where /proc is missing, the path itself is opened after the
// look and must still be the file looked at.
UniqueFd OpenRegularFile(const char *pszPath, int nFlags, mode_t nMode = 0);

// OpenRegularFile() for a printer's data file, whose folder may hold what
// another user planted: a symbolic link at pszPath is followed only when
// root or this process's own user owns the link, so nobody can point a
// privileged run at a file of their choosing.  A link of anyone else is
// refused (recorded as kCallLinkOwner, errno ELOOP).
UniqueFd OpenDataFile(const char *pszPath, int nFlags);

// OpenDataFile() for a file a user named (a settings file named for jobs,
// the admin command's inputs): with O_NOFOLLOW no link at all is followed.
// It counts as absent (errno ENOENT) where /proc is missing, since its
// look cannot then be reopened as it is, and where RefusePseudoFile()
// refuses it.
UniqueFd OpenUserFile(const char *pszPath, int nFlags);

// For a file a user named: 0, or -1 (errno ENOENT, recorded as
// kCallPseudoFile) when the open file lies on a file system of the kernel's own (proc,
// sysfs, devtmpfs, debugfs, cgroup and the like), whose files anyone can
// make say what they like and which nobody stores settings in.  Such a file
// counts as absent.  tmpfs, overlay and disk file systems are real.
int RefusePseudoFile(int fd);

} // namespace qz

#endif
