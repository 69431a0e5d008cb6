// Serializing the programs that rewrite one settings file.
//
// The protocol, for every writer (the tool's setting runs, the admin
// command's writers):
//
//   1. Acquire() the lock on the settings path before reading the file;
//   2. read it, change the record, write the new file (WriteRcFile());
//   3. release the lock (destroy the object) only after the new file is in
//      place.
//
// So runs that start together behave like one run after another, and each
// one reads what the one before it wrote.
//
// The lock is flock(LOCK_EX) on the settings file itself.  A rewrite
// renames a new file over the path, so a waiter may be granted the lock of
// a file that is no longer there: Acquire() then checks that the path still
// names the file it locked, and otherwise locks the new one.  The kernel
// drops the lock with the descriptor, however the process ends (SIGKILL
// included), so a dead run never holds anybody up and leaves no marker.
//
// Readers (print filters, usage listings) take no lock: the rename keeps
// every read whole.
//
// The wait is bounded by kLockWaitSeconds; it sleeps in flock() itself, so
// the next run starts the moment the previous one ends, with no polling.
#ifndef QZ_SETTINGS_LOCK_H
#define QZ_SETTINGS_LOCK_H

#include "unique_fd.h"

namespace qz {

// How long a writer waits for another writer of the same settings file.
constexpr unsigned kLockWaitSeconds = 30;

class SettingsLock {
public:
	// Locks pszPath.  Returns 0, or -1 when the path is not a regular file
	// that can be opened for reading, when the lock is not had within
	// nWaitSeconds, or when the file system cannot lock (the failure record
	// tells which: failure.h).
	int Acquire(const char *pszPath, unsigned nWaitSeconds = kLockWaitSeconds);

	bool IsHeld() const { return fd_.IsOpen(); }

private:
	UniqueFd fd_;
};

// flock(fd, LOCK_EX) that gives up after *pnSeconds, which it lowers by
// the time it waited.  Returns 0, or -1 with the failure recorded: the call
// kCallLockWait when the time ran out (errno EINTR) or none was left
// (EWOULDBLOCK), "flock" when the file system cannot lock.
int LockWithin(int fd, unsigned *pnSeconds);

} // namespace qz

#endif
