// Opening a data file that must be a regular file.
#include "regular_file.h"

#include "failure.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

UniqueFd OpenRegularFile(const char *pszPath, int nFlags, mode_t nMode)
{
	int fd;
	do
		fd = ::open(pszPath, nFlags | O_NONBLOCK | O_CLOEXEC, nMode);
	while (fd < 0 && errno == EINTR);
	UniqueFd file(fd);
	if (!file.IsOpen()) {
		(void)Fail("open");
		return file;
	}
	struct stat info;
	if (::fstat(file.Get(), &info) != 0) {
		(void)Fail("fstat");
		ErrnoKeeper keep;
		file.Close();
	} else if (!S_ISREG(info.st_mode)) {
		file.Close();
		(void)FailWith(kCallTypeCheck, EINVAL);
	}
	return file;
}

namespace {

// Whether a link's owner may decide where this process reads.
bool TrustedLink(const struct stat &link)
{
	return S_ISLNK(link.st_mode) &&
	    (link.st_uid == 0 || link.st_uid == ::geteuid());
}

} // namespace

UniqueFd OpenDataFile(const char *pszPath, int nFlags)
{
	UniqueFd file = OpenRegularFile(pszPath, nFlags | O_NOFOLLOW);
	if (file.IsOpen() || errno != ELOOP)
		return file;
	// A link: follow it only when its owner may, and only the link that
	// was judged (the same one before and after the open).
	struct stat before, after;
	if (::lstat(pszPath, &before) != 0) {
		(void)Fail("lstat");
		return file;
	}
	if (!TrustedLink(before)) {
		(void)FailWith(kCallLinkOwner, ELOOP);
		return file;
	}
	file = OpenRegularFile(pszPath, nFlags);
	if (file.IsOpen() && (::lstat(pszPath, &after) != 0 ||
	    after.st_ino != before.st_ino || after.st_dev != before.st_dev ||
	    !TrustedLink(after))) {
		file.Close();
		(void)FailWith(kCallLinkOwner, ELOOP);
	}
	return file;
}

} // namespace qz
