// Files the admin command reads whole: printer files given to "add" and
// the rcname file a print queue reads.
#ifndef QZADMIN_ADMIN_FILES_H
#define QZADMIN_ADMIN_FILES_H

#include <string>

namespace qzadmin {

// Capability and settings files are a few KiB; anything this large is not
// one.
constexpr std::size_t kDataFileMax = 1 << 20;

// Reads a regular file of at most nMax bytes (checked on the opened
// descriptor, before reading; the open never blocks); with a null pText it
// only checks.  Returns 0, or -1 with *pWhy saying what is wrong.
int ReadSmallFile(const std::string &path, std::size_t nMax,
    std::string *pText, std::string *pWhy);

// The settings file the print queue of `printer` reads: the path held by
// its rcname file when that is a regular file naming a regular file,
// otherwise the printer's own settings file.
std::string QueueSettingsPath(const std::string &printer,
    const std::string &ownSettings);

} // namespace qzadmin

#endif
