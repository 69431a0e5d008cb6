// Serializing the programs that rewrite one settings file.
//
// The protocol, for every writer (the tool's setting runs, the admin
// command's writers):
//
//   1. Acquire() the lock of the settings path before reading the file;
//   2. read it, change the record, put the new file in place;
//   3. release the lock (destroy the object) only after the new file is in
//      place.
//
// So runs that start together behave like one run after another, and each
// one reads what the one before it wrote.
//
// The lock is flock(LOCK_EX) on a lock file beside the settings file,
// "<settings path>.qzlock", opened for writing and readable and writable
// only by its owner and, when the settings file lets its group write, by
// that group.  So only those who may write the settings file can hold it up:
// a reader can open the settings file, but not the lock file.  The lock
// file exists only while a writer holds it: the holder removes it before
// it lets go, and a waiter that is granted the lock of a removed file
// starts over with the new one.  The kernel drops the lock with the
// descriptor, however the process ends; a file a SIGKILLed run left behind
// is taken over, and removed, by the next writer; a termination signal
// removes it like the rewrite's own files (signal_cleanup.h): the file a
// writer creates from the moment it exists, as long as nobody else holds
// it, and a file it found there once it holds the lock.  A symbolic link
// at the lock path is never followed.
//
// Readers (print filters, usage listings) take no lock: the rename keeps
// every read whole.
//
// The wait is bounded by kLockWaitSeconds; it sleeps in flock() itself, so
// the next run starts the moment the previous one ends, with no polling.
// The bound holds whatever signal mask the caller inherited: SIGALRM is
// unblocked for the wait.
#ifndef QZ_SETTINGS_LOCK_H
#define QZ_SETTINGS_LOCK_H

#include "signal_cleanup.h"
#include "unique_fd.h"

#include <climits>
#include <sys/types.h>

namespace qz {

// How long a writer waits for another writer of the same settings file.
constexpr unsigned kLockWaitSeconds = 30;

// What the lock file's name adds to the settings path.
inline constexpr char kLockSuffix[] = ".qzlock";

class SettingsLock {
public:
	SettingsLock() = default;
	~SettingsLock() { Release(); }
	SettingsLock(const SettingsLock &) = delete;
	SettingsLock &operator=(const SettingsLock &) = delete;

	// Locks the settings file pszPath.  Returns 0, or -1 when the lock file
	// cannot be made or opened (a path too long, a folder this user cannot
	// write, another user's file there), when the lock is not had within
	// nWaitSeconds, or when the file system cannot lock; the failure record
	// (failure.h) tells which.
	int Acquire(const char *pszPath, unsigned nWaitSeconds = kLockWaitSeconds);

	// Removes the lock file and lets go; nothing when not held.
	void Release();

private:
	bool CreateLocked(mode_t nMode);
	bool TakeOver(unsigned *pnWaitSeconds);

	UniqueFd fd_;
	CleanupSlot slot_;  // the lock file, while it is ours to remove
	char szLock_[PATH_MAX + sizeof kLockSuffix] = "";
};

// flock(fd, LOCK_EX) that gives up after *pnSeconds, which it lowers by
// the time it waited.  Returns 0, or -1 with the failure recorded: the call
// kCallLockWait when the time ran out (errno EINTR) or none was left
// (EWOULDBLOCK), "flock" when the file system cannot lock.
int LockWithin(int fd, unsigned *pnSeconds);

} // namespace qz

#endif
