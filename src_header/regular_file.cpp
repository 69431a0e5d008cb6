// Opening a data file that must be a regular file.
#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace qz {

UniqueFd OpenRegularFile(const char *pszPath, int nFlags)
{
	int fd;
	do
		fd = ::open(pszPath, nFlags | O_NONBLOCK | O_CLOEXEC, 0);
	while (fd < 0 && errno == EINTR);
	UniqueFd file(fd);
	struct stat info;
	if (file.IsOpen() && (::fstat(file.Get(), &info) != 0 ||
	    !S_ISREG(info.st_mode))) {
		file.Close();
		errno = EINVAL;
	}
	return file;
}

} // namespace qz
