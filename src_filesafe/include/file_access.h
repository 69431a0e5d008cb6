// Who may use a file this layer puts in place: its mode, owner and group.
// Apart from the writers that take it, so the private building block
// (durable_put.h) and the public ones (durable_file.h, durable_create.h)
// share it without including each other.
#ifndef QZ_FILE_ACCESS_H
#define QZ_FILE_ACCESS_H

#include <sys/types.h>

namespace qz {

// Who may use the new file: its permission bits, and its owner and group
// (-1: the creating process's, as usual).
struct FileAccess {
	mode_t nMode = 0644;
	uid_t nUid = static_cast<uid_t>(-1);
	gid_t nGid = static_cast<gid_t>(-1);
};

} // namespace qz

#endif
