// Reading a file whose size says nothing: the one bounded reader of every
// layer.
//
// A file of the /proc kind reports size 0 and may never end, and a file
// can grow while it is read, so a read is bounded by what it has read,
// never by what fstat() claims.  The readers retry EINTR and record a
// failure (failure.h) before they return it.
//
// The compiled readers fill the caller's buffer: the store's C library,
// which holds this layer, needs no C++ run-time library.  The string form
// is inline, for the C++ layers above.
#ifndef QZ_BOUNDED_READ_H
#define QZ_BOUNDED_READ_H

#include "failure.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace qz {

// Reads from fd until pBuffer is full or the file ends.  Returns the bytes
// read (fewer than nSize only at the end), or -1 with the failure recorded.
ssize_t ReadUpTo(int fd, char *pBuffer, std::size_t nSize);

// Reads fd from its offset to its end into *pText, at most nMax bytes.
// Returns 0, or -1 with the failure recorded: the read's own, or
// kCallTooLarge (failure.h) when the file holds more.  Reads in chunks: a
// limit far above what the file holds costs nothing.
inline int ReadBounded(int fd, std::size_t nMax, std::string *pText)
{
	pText->clear();
	char aChunk[4096];
	for (;;) {
		// One byte past the limit tells a file of exactly nMax bytes from
		// a longer one.
		const std::size_t nLeft = nMax + 1 - pText->size();
		const std::size_t nWant = nLeft < sizeof aChunk ? nLeft : sizeof aChunk;
		const ssize_t n = ReadUpTo(fd, aChunk, nWant);
		if (n < 0)
			return -1;
		pText->append(aChunk, static_cast<std::size_t>(n));
		if (pText->size() > nMax)
			return FailWith(kCallTooLarge, EFBIG);
		if (static_cast<std::size_t>(n) < nWant)
			return 0;
	}
}

} // namespace qz

#endif
