// Opening a data file that must be a regular file.
#include "regular_file.h"

#include "failure.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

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

} // namespace qz
