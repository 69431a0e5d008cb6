// Files read whole: the printer files a user gives to "add", and a
// printer's own files that an access repair renews.
#ifndef QZ_DATA_FILE_H
#define QZ_DATA_FILE_H

#include <cstddef>
#include <string>

namespace qz {

// Capability and settings files are a few KiB; anything this large is not
// one.
constexpr std::size_t kDataFileMax = 1 << 20;

// Reads a file a user names: opened once (no device or FIFO is ever
// opened; a link is followed only when root or this user owns it), refused
// when it lies on a pseudo file system (/proc and the like), read once, at
// most kDataFileMax bytes (EFBIG beyond).  What is checked and installed
// afterwards is exactly *pText.  Returns 0, or -1 with the failure
// recorded (failure.h).
int ReadDataFile(const std::string &path, std::string *pText);

} // namespace qz

#endif
