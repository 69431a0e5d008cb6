// The names of users and groups as the host's account files give them.
//
// Read straight from the file, not through getpwuid() or getgrgid(): the
// tool resolves every C library function it names as it starts, and the
// name service costs a setting run more than the few lines that need a
// name are worth.  An id the file does not name (a directory service's)
// is for the caller to put otherwise.
#ifndef QZ_ACCOUNT_NAMES_H
#define QZ_ACCOUNT_NAMES_H

#include <cstddef>

namespace qz {

// Room for a name and its terminator; a longer name is not taken.
inline constexpr std::size_t kAccountNameSize = 64;

// Only the first this many bytes of an account file are read.
inline constexpr std::size_t kAccountFileMax = 64 * 1024;

// The name on the line of pszFile ("/etc/passwd", "/etc/group", whose lines
// are "name:password:id:...") that gives nId; false when none does, or the
// file cannot be read.
bool AccountName(const char *pszFile, unsigned long nId,
    char (&szName)[kAccountNameSize]);

} // namespace qz

#endif
