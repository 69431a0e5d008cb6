// Files the admin command reads whole: the printer files given to "add",
// and a printer's own files that "access" renews.
#ifndef QZADMIN_ADMIN_FILES_H
#define QZADMIN_ADMIN_FILES_H

#include <cstddef>
#include <string>

namespace qzadmin {

// Capability and settings files are a few KiB; anything this large is not
// one.
constexpr std::size_t kDataFileMax = 1 << 20;

// Reads a file a user names: opened once (no device or FIFO is ever
// opened; a link is followed only when root or this user owns it), refused
// when it lies on a pseudo file system (/proc and the like), read once, at
// most kDataFileMax bytes.  What is checked and installed afterwards is
// exactly *pText.  Returns 0, or 1, said with the file and the cause.
int ReadInputFile(const std::string &path, std::string *pText);

} // namespace qzadmin

#endif
