// The settings lock: flock on the settings file, bounded by an alarm.
#include "settings_lock.h"

#include "failure.h"
#include "regular_file.h"

#include <cerrno>
#include <csignal>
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
		(void)::alarm(nSeconds);
	}
	~Alarm()
	{
		(void)::alarm(0);
		(void)::sigaction(SIGALRM, &previous_, nullptr);
	}
	Alarm(const Alarm &) = delete;
	Alarm &operator=(const Alarm &) = delete;

	bool Rang() const { return s_bAlarmRang != 0; }
	// The whole seconds left; stops the alarm.
	unsigned Stop() { return ::alarm(0); }

private:
	struct sigaction previous_;
};

bool SameFile(int fdA, int fdB)
{
	struct stat a, b;
	return ::fstat(fdA, &a) == 0 && ::fstat(fdB, &b) == 0 &&
	    a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

int SettingsLock::Acquire(const char *pszPath, unsigned nWaitSeconds)
{
	for (;;) {
		fd_ = OpenRegularFile(pszPath, O_RDONLY);
		if (!fd_.IsOpen())
			return -1;
		if (LockWithin(fd_.Get(), &nWaitSeconds) != 0) {
			ErrnoKeeper keep;
			fd_.Close();
			return -1;
		}
		const UniqueFd current = OpenRegularFile(pszPath, O_RDONLY);
		if (current.IsOpen() && SameFile(fd_.Get(), current.Get()))
			return 0;
		// The previous holder replaced the file: lock the new one.
		fd_.Close();
	}
}

} // namespace qz
