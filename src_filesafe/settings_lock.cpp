// The settings lock: flock on a lock file beside the settings file,
// bounded by an alarm.
#include "settings_lock.h"

#include "failure.h"
#include "regular_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

volatile sig_atomic_t s_bAlarmRang = 0;

extern "C" void NoteAlarm(int)
{
	s_bAlarmRang = 1;
}

// An alarm that interrupts a blocked flock() when the time is up.
class Alarm {
public:
	explicit Alarm(unsigned nSeconds)
	{
		s_bAlarmRang = 0;
		struct sigaction action {};
		action.sa_handler = NoteAlarm;  // no SA_RESTART: flock() returns
		(void)::sigaction(SIGALRM, &action, &previous_);
		// A caller may pass SIGALRM on blocked: the bound must hold anyway.
		sigset_t alarmOnly;
		(void)::sigemptyset(&alarmOnly);
		(void)::sigaddset(&alarmOnly, SIGALRM);
		(void)::sigprocmask(SIG_UNBLOCK, &alarmOnly, &previousMask_);
		(void)::alarm(nSeconds);
	}
	~Alarm()
	{
		(void)::alarm(0);
		(void)::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
		(void)::sigaction(SIGALRM, &previous_, nullptr);
	}
	Alarm(const Alarm &) = delete;
	Alarm &operator=(const Alarm &) = delete;

	bool Rang() const { return s_bAlarmRang != 0; }
	// The whole seconds left; stops the alarm.
	unsigned Stop() { return ::alarm(0); }

private:
	struct sigaction previous_;
	sigset_t previousMask_;
};

// Whether the lock file's path still names the file fd holds.
bool StillNamed(int fd, const char *pszLock)
{
	struct stat held, named;
	return ::fstat(fd, &held) == 0 && ::lstat(pszLock, &named) == 0 &&
	    held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The lock file's permissions: its owner, and the settings file's group
// when that group may write the settings file; nobody else can open it.
mode_t LockMode(const char *pszSettings)
{
	struct stat info;
	const bool bGroupWrites = ::stat(pszSettings, &info) == 0 &&
	    (info.st_mode & S_IWGRP) != 0;
	return bGroupWrites ? 0660 : 0600;
}

} // namespace

int LockWithin(int fd, unsigned *pnSeconds)
{
	// Uncontended, as nearly always: no alarm at all.
	if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
		return 0;
	if (errno != EWOULDBLOCK)
		return Fail("flock");
	if (*pnSeconds == 0)
		return FailWith(kCallLockWait, EWOULDBLOCK);
	Alarm alarm(*pnSeconds);
	for (;;) {
		if (::flock(fd, LOCK_EX) == 0) {
			*pnSeconds = alarm.Stop();
			return 0;
		}
		// Another signal's handler ran: the alarm still counts down.
		if (errno != EINTR)
			return Fail("flock");
		if (alarm.Rang()) {
			*pnSeconds = 0;
			return FailWith(kCallLockWait, EINTR);
		}
	}
}

// Creates the lock file and locks it at once, registered for removal from
// the instant it exists.  True when it is ours, held; false with fd_ open
// when another writer locked the new file first, or with fd_ closed and
// errno EEXIST when a file is there already (or the cause recorded).
bool SettingsLock::CreateLocked(mode_t nMode)
{
	TerminationBlock block;
	(void)slot_.Hold(szLock_);
	// Created with exactly its mode, not cut by the umask: a group writer
	// must be able to open it from the first instant.
	const mode_t nMask = ::umask(0);
	fd_ = OpenRegularFile(szLock_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
	    nMode);
	(void)::umask(nMask);
	if (!fd_.IsOpen()) {
		slot_.Forget();
		return false;
	}
	if (::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0) {
		if (StillNamed(fd_.Get(), szLock_))
			return true;
	} else if (errno != EWOULDBLOCK) {
		// A file system that cannot lock: the file goes with the run.
		(void)Fail("flock");
		ErrnoKeeper keep;
		(void)::unlink(szLock_);
		fd_.Close();
	}
	// Not ours to remove: another writer holds it, or took it and went.
	slot_.Forget();
	return false;
}

// Waits for the lock of the file at the lock path (created by a writer
// still running, or left by a killed one).  True when held, and registered
// from then on; false with fd_ closed: errno ENOENT when it went meanwhile
// (try again), otherwise the cause recorded.
bool SettingsLock::TakeOver(unsigned *pnWaitSeconds)
{
	if (!fd_.IsOpen())
		fd_ = OpenRegularFile(szLock_, O_RDWR | O_NOFOLLOW);
	if (!fd_.IsOpen())
		return false;
	if (LockWithin(fd_.Get(), pnWaitSeconds) != 0) {
		ErrnoKeeper keep;
		fd_.Close();
		return false;
	}
	if (!StillNamed(fd_.Get(), szLock_)) {
		// The previous holder removed it as it let go: lock the new one.
		fd_.Close();
		errno = ENOENT;
		return false;
	}
	(void)slot_.Hold(szLock_);
	return true;
}

int SettingsLock::Acquire(const char *pszPath, unsigned nWaitSeconds)
{
	Release();
	const std::size_t nPath = std::strlen(pszPath);
	if (nPath >= PATH_MAX)
		return FailWith("open", ENAMETOOLONG);
	std::memcpy(szLock_, pszPath, nPath);
	std::memcpy(szLock_ + nPath, kLockSuffix, sizeof kLockSuffix);
	const mode_t nMode = LockMode(pszPath);
	for (;;) {
		if (CreateLocked(nMode))
			return 0;
		if (!fd_.IsOpen() && errno != EEXIST)
			return -1;
		if (TakeOver(&nWaitSeconds))
			return 0;
		if (errno != ENOENT)
			return -1;
	}
}

void SettingsLock::Release()
{
	if (!fd_.IsOpen())
		return;
	// Removed while still held, so a waiter never takes over a file that
	// is about to vanish without noticing (StillNamed()).
	ErrnoKeeper keep;
	(void)::unlink(szLock_);
	slot_.Forget();
	fd_.Close();
}

} // namespace qz
