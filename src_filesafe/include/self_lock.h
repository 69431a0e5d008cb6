// Serializing the writers of a file that sits in a folder where anyone may
// create names (sticky and writable by all): the lock is the file itself,
// so no other name, which a stranger could make first, can hold a writer
// up.
//
// A writer opens the file without following a link, checks on that
// descriptor that it is a regular file of the expected user with no other
// name, and flock()s it (bounded by kLockWaitSeconds, as the settings lock
// is).  Once it holds the lock it checks that the path still names that
// very file: a writer before it may have replaced the file by a rename or
// removed it, and then it starts over with what is there now.  Where there
// is no file yet, it creates one, empty (never through a link, failing
// when something is there), and locks that; readers take an empty file
// for none.  The writer that created it removes it again when it lets go
// of an empty file it never replaced, so a run that writes nothing leaves
// nothing; a termination signal removes it too (signal_cleanup.h).  A
// SIGKILLed run may leave the empty file, which reads as none.
//
// A file there that is not the user's own is not locked: the caller says
// whose it is and who can remove it.  Sticky folders keep strangers from
// removing or replacing the file once it is the user's.
#ifndef QZ_SELF_LOCK_H
#define QZ_SELF_LOCK_H

#include "settings_lock.h"
#include "signal_cleanup.h"
#include "unique_fd.h"

#include <climits>
#include <sys/types.h>

namespace qz {

class SelfLock {
public:
	SelfLock() = default;
	~SelfLock() { Release(); }
	SelfLock(const SelfLock &) = delete;
	SelfLock &operator=(const SelfLock &) = delete;

	// Locks the file pszPath of the user nUid, making it (empty, mode 0644,
	// the user's and the group nGid's, given to them at once) when
	// there is none.  Returns 0 when held; 1 when what is there is not the
	// user's own regular, single-named file (nothing held); -1 when the
	// file cannot be made, opened or locked within nWaitSeconds, with the
	// failure record (failure.h) telling why.
	int Acquire(const char *pszPath, uid_t nUid, gid_t nGid,
	    unsigned nWaitSeconds = kLockWaitSeconds);

	// The holder is about to replace or remove the file: Release() and a
	// termination signal leave the path alone from now on.
	void Keep();

	// Lets go, first removing the file when this writer made it and it is
	// still there, empty; nothing when not held.
	void Release();

private:
	int LockOpen(UniqueFd fd, uid_t nUid, unsigned *pnWaitSeconds);

	UniqueFd fd_;
	bool bMade_ = false;  // this writer made the file, and it is unchanged
	CleanupSlot slot_;    // the file made, while it is ours to remove
	char szPath_[PATH_MAX] = "";
};

} // namespace qz

#endif
