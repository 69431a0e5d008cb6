// The one bounded reader; bounded_read.h says why it is bounded so.
#include "bounded_read.h"

#include "failure.h"

#include <cerrno>
#include <unistd.h>

namespace qz {

ssize_t ReadUpTo(int fd, char *pBuffer, std::size_t nSize)
{
	std::size_t nDone = 0;
	while (nDone < nSize) {
		const ssize_t n = ::read(fd, pBuffer + nDone, nSize - nDone);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return Fail("read");
		if (n == 0)
			break;
		nDone += static_cast<std::size_t>(n);
	}
	return static_cast<ssize_t>(nDone);
}

ssize_t ReadWhole(int fd, char *pBuffer, std::size_t nSize)
{
	const ssize_t n = ReadUpTo(fd, pBuffer, nSize);
	if (n < 0 || static_cast<std::size_t>(n) < nSize)
		return n;
	char cMore;  // a full buffer: is that all?
	const ssize_t nMore = ReadUpTo(fd, &cMore, 1);
	if (nMore < 0)
		return -1;
	return nMore == 0 ? n : FailWith(kCallTooLarge, EFBIG);
}

} // namespace qz
