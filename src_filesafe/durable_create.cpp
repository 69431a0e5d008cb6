// Creating a file durably without ever replacing one: the rename itself
// refuses an existing name, so no check-then-act window exists.
#include "durable_create.h"

#include "durable_put.h"
#include "failure.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qz {
namespace {

int MoveIfAbsent(const char *pszTemp, const char *pszPath)
{
	if (::renameat2(AT_FDCWD, pszTemp, AT_FDCWD, pszPath,
	    RENAME_NOREPLACE) == 0)
		return 0;
	if (errno != EINVAL && errno != ENOSYS)
		return Fail("renameat2");
	// A file system without RENAME_NOREPLACE: link() refuses an existing
	// name just as well; the temporary name then goes.
	if (::link(pszTemp, pszPath) != 0)
		return Fail("link");
	(void)::unlink(pszTemp);
	return 0;
}

} // namespace

int CreateFileDurably(const char *pszPath, std::string_view content,
    const FileAccess &access, Failure *pUnsynced)
{
	return PutFileDurably(pszPath, content, access, MoveIfAbsent, pUnsynced);
}

} // namespace qz
