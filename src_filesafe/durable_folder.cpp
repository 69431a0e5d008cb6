// Syncing folders and moving a folder in whole.
#include "durable_folder.h"

#include "failure.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

int SyncFolder(const char *pszPath)
{
	const UniqueFd dir(::open(pszPath,
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	if (!dir.IsOpen())
		return Fail("open");
	return ::fsync(dir.Get()) == 0 ? 0 : Fail("fsync");
}

int MoveFolderIn(const char *pszFrom, const char *pszTo)
{
	if (::renameat2(AT_FDCWD, pszFrom, AT_FDCWD, pszTo,
	    RENAME_NOREPLACE) == 0)
		return 0;
	if (errno != EINVAL && errno != ENOSYS)
		return Fail("renameat2");
	// Without RENAME_NOREPLACE a rename replaces only an empty folder, and
	// only one that appeared since this look.
	struct stat info;
	if (::lstat(pszTo, &info) == 0)
		return FailWith("renameat2", EEXIST);
	return ::rename(pszFrom, pszTo) == 0 ? 0 : Fail("rename");
}

} // namespace qz
