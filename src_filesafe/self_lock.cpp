// The lock that is the file itself (self_lock.h).
#include "self_lock.h"

#include "failure.h"
#include "regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qz {
namespace {

// Whether pszPath still names the file fd holds.
bool StillNamed(int fd, const char *pszPath)
{
	struct stat held, named;
	return ::fstat(fd, &held) == 0 && ::lstat(pszPath, &named) == 0 &&
	    held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Makes the file, empty, as a new file; root gives it to its user at once.
// Readers may open it whatever the umask: it holds nothing.
UniqueFd MakeEmpty(const char *pszPath, uid_t nUid, gid_t nGid)
{
	UniqueFd fd(::open(pszPath, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW |
	    O_CLOEXEC, 0644));
	if (!fd.IsOpen()) {
		(void)Fail("open");
		return fd;
	}
	const bool bGive = ::geteuid() == 0 && nUid != 0;
	if ((bGive && ::fchown(fd.Get(), nUid, nGid) != 0) ||
	    ::fchmod(fd.Get(), 0644) != 0) {
		(void)Fail(bGive ? "fchown" : "fchmod");
		ErrnoKeeper keep;
		(void)::unlink(pszPath);
		fd.Close();
	}
	return fd;
}

} // namespace

// Locks the open file when it is the user's own: 0 held, 1 not the user's,
// -1 failed, 2 the path names another file now (start over).
int SelfLock::LockOpen(UniqueFd fd, uid_t nUid, unsigned *pnWaitSeconds)
{
	struct stat info;
	if (::fstat(fd.Get(), &info) != 0)
		return Fail("fstat");
	// A file a writer before has just replaced or removed has no name
	// left: start over with what is there now.
	if (info.st_uid != nUid || info.st_nlink != 1)
		return StillNamed(fd.Get(), szPath_) ? 1 : 2;
	// A file made here that another writer locked first is theirs now: on
	// a failure it stays, and reads as none.
	if (LockWithin(fd.Get(), pnWaitSeconds) != 0)
		return -1;
	if (!StillNamed(fd.Get(), szPath_))
		return 2;
	fd_ = std::move(fd);
	if (bMade_)
		(void)slot_.Hold(szPath_);
	return 0;
}

int SelfLock::Acquire(const char *pszPath, uid_t nUid, gid_t nGid,
    unsigned nWaitSeconds)
{
	Release();
	const std::size_t nPath = std::strlen(pszPath);
	if (nPath >= sizeof szPath_)
		return FailWith("open", ENAMETOOLONG);
	std::memcpy(szPath_, pszPath, nPath + 1);
	for (;;) {
		bMade_ = false;
		UniqueFd fd = OpenRegularFile(szPath_, O_RDONLY | O_NOFOLLOW);
		// A link is never followed, and nothing but a regular file is
		// opened: either was put there by someone else.
		if (!fd.IsOpen() && (errno == ELOOP || errno == EINVAL))
			return 1;
		if (!fd.IsOpen() && errno == EAGAIN)
			continue;  // replaced between the look and the open
		if (!fd.IsOpen() && errno != ENOENT)
			return -1;
		if (!fd.IsOpen()) {
			fd = MakeEmpty(szPath_, nUid, nGid);
			if (!fd.IsOpen() && errno == EEXIST)
				continue;  // another writer made it first: lock theirs
			if (!fd.IsOpen())
				return -1;
			bMade_ = true;
		}
		const int nStatus = LockOpen(std::move(fd), nUid, &nWaitSeconds);
		if (nStatus != 2)
			return nStatus;
	}
}

void SelfLock::Keep()
{
	bMade_ = false;
	slot_.Forget();
}

void SelfLock::Release()
{
	if (!fd_.IsOpen())
		return;
	// Removed while still held, so a waiter never locks a file that is
	// about to vanish without noticing (StillNamed()).
	ErrnoKeeper keep;
	struct stat info;
	if (bMade_ && StillNamed(fd_.Get(), szPath_) &&
	    ::fstat(fd_.Get(), &info) == 0 && info.st_size == 0)
		(void)::unlink(szPath_);
	Keep();
	fd_.Close();
}

} // namespace qz
