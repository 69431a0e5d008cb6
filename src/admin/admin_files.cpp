// Reading small files whole.
#include "admin_files.h"

#include "failure.h"
#include "regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzadmin {

int ReadSmallFile(const std::string &path, std::size_t nMax,
    std::string *pText, std::string *pWhy)
{
	qz::UniqueFd fd = qz::OpenRegularFile(path.c_str(), O_RDONLY);
	if (!fd.IsOpen()) {
		*pWhy = qz::DescribeFailure(qz::LastFailure());
		return -1;
	}
	struct stat info;
	if (::fstat(fd.Get(), &info) != 0) {
		*pWhy = std::strerror(errno);
		return -1;
	}
	// What fstat claims settles most files at once; what is read settles
	// the rest (a file of the /proc kind claims 0 and may never end).
	if (static_cast<unsigned long long>(info.st_size) > nMax) {
		*pWhy = "larger than " + std::to_string(nMax / 1024) + " KiB";
		return -1;
	}
	std::string discarded;
	if (pText == nullptr)
		pText = &discarded;
	pText->clear();
	char aBuffer[8192];
	for (;;) {
		const ssize_t n = ::read(fd.Get(), aBuffer, sizeof aBuffer);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0) {
			*pWhy = std::strerror(errno);
			return -1;
		}
		if (n == 0)
			return 0;
		pText->append(aBuffer, static_cast<std::size_t>(n));
		if (pText->size() > nMax) {  // grew while we read it
			*pWhy = "larger than " + std::to_string(nMax / 1024) + " KiB";
			return -1;
		}
	}
}

} // namespace qzadmin
