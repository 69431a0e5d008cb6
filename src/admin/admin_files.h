// Files the admin command reads whole: printer files given to "add".
#ifndef QZADMIN_ADMIN_FILES_H
#define QZADMIN_ADMIN_FILES_H

#include <string>

namespace qzadmin {

// Capability and settings files are a few KiB; anything this large is not
// one.
constexpr std::size_t kDataFileMax = 1 << 20;

// Reads a regular file of at most nMax bytes (checked on the opened
// descriptor before reading, and again on what is read; the open never
// blocks); with a null pText it only checks, reading and dropping.
// Returns 0, or -1 with *pWhy saying what is wrong.
int ReadSmallFile(const std::string &path, std::size_t nMax,
    std::string *pText, std::string *pWhy);

} // namespace qzadmin

#endif
