// Files the admin command reads whole: the printer files given to "add".
#ifndef QZADMIN_ADMIN_FILES_H
#define QZADMIN_ADMIN_FILES_H

#include <string>

namespace qzadmin {

// Reads a file a user names (qz::ReadDataFile()).  Returns 0, or 1, said
// with the file and the cause.
int ReadInputFile(const std::string &path, std::string *pText);

} // namespace qzadmin

#endif
