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

} // namespace qz
