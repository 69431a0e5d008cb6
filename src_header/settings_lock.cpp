// The settings lock: flock on the settings file, bounded by an alarm.
#include "settings_lock.h"

#include "regular_file.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

extern "C" void WakeUp(int) {}

// The alarm interrupts a blocked flock(); our handler does nothing else.
class AlarmWithin {
public:
	explicit AlarmWithin(unsigned nSeconds)
	{
		struct sigaction action {};
		action.sa_handler = WakeUp;  // no SA_RESTART: flock() returns EINTR
		sigemptyset(&action.sa_mask);
		(void)::sigaction(SIGALRM, &action, &previous_);
		(void)::alarm(nSeconds);
	}
	~AlarmWithin()
	{
		(void)::alarm(0);
		(void)::sigaction(SIGALRM, &previous_, nullptr);
	}
	AlarmWithin(const AlarmWithin &) = delete;
	AlarmWithin &operator=(const AlarmWithin &) = delete;

private:
	struct sigaction previous_;
};

time_t Now()
{
	timespec now{};
	(void)::clock_gettime(CLOCK_MONOTONIC, &now);
	return now.tv_sec;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

int LockWithin(int fd, unsigned nWaitSeconds)
{
	// Uncontended, as nearly always: no timer at all.
	if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
		return 0;
	if (errno != EWOULDBLOCK)
		return -1;
	const time_t nDeadline = Now() + static_cast<time_t>(nWaitSeconds);
	for (;;) {
		const time_t nLeft = nDeadline - Now();
		if (nLeft <= 0) {
			errno = EINTR;
			return -1;
		}
		AlarmWithin alarm(static_cast<unsigned>(nLeft));
		if (::flock(fd, LOCK_EX) == 0)
			return 0;
		if (errno != EINTR)
			return -1;
	}
}

int SettingsLock::Acquire(const char *pszPath, unsigned nWaitSeconds)
{
	const time_t nDeadline = Now() + static_cast<time_t>(nWaitSeconds);
	for (;;) {
		fd_ = OpenRegularFile(pszPath, O_RDONLY);
		if (!fd_.IsOpen())
			return -1;
		const time_t nLeft = nDeadline - Now();
		struct stat locked, current;
		if (LockWithin(fd_.Get(), nLeft > 0 ?
		    static_cast<unsigned>(nLeft) : 0) != 0 ||
		    ::fstat(fd_.Get(), &locked) != 0 ||
		    ::stat(pszPath, &current) != 0) {
			fd_.Close();
			return -1;
		}
		if (SameFile(locked, current))
			return 0;
		// The previous holder replaced the file: lock the new one.
		fd_.Close();
	}
}

} // namespace qz
