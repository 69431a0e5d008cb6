// Opening a data file that must be a regular file.
//
// The paths come from the command line and from folders other users can
// write, so they may name a FIFO (an open would block), a device (a read
// may never end, a rename would replace it) or a socket.  The open never
// blocks, and the type is checked on the opened descriptor, not on the path,
// so nothing can be swapped in between.
#ifndef QZ_REGULAR_FILE_H
#define QZ_REGULAR_FILE_H

#include "unique_fd.h"

#include <sys/types.h>

namespace qz {

// Opens pszPath with O_NONBLOCK | O_CLOEXEC added to nFlags (nMode for a
// file that O_CREAT creates).  Returns the descriptor when it names a
// regular file; otherwise nothing is left open, errno says why (EINVAL for
// a file of another type) and the failure is recorded (failure.h).
UniqueFd OpenRegularFile(const char *pszPath, int nFlags, mode_t nMode = 0);

// OpenRegularFile() for a printer's data file, whose folder may hold what
// another user planted: a symbolic link at pszPath is followed only when
// root or this process's own user owns the link, so nobody can point a
// privileged run at a file of their choosing.  A link of anyone else is
// refused (recorded as kCallLinkOwner, errno ELOOP).
UniqueFd OpenDataFile(const char *pszPath, int nFlags);

} // namespace qz

#endif
