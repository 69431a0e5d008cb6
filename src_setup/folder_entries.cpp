// Reading folders whole.
#include "folder_entries.h"

#include "failure.h"
#include "unique_fd.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

int ReadFolder(int fdDir, std::vector<std::string> *pEntries)
{
	pEntries->clear();
	// readdir() moves the offset it shares with fdDir: read a copy from its
	// own start.
	const int fdCopy = ::openat(fdDir, ".",
	    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	DIR *pDir = fdCopy >= 0 ? ::fdopendir(fdCopy) : nullptr;
	if (pDir == nullptr) {
		(void)Fail(fdCopy >= 0 ? "fdopendir" : "openat");
		ErrnoKeeper keep;
		if (fdCopy >= 0)
			::close(fdCopy);
		return -1;
	}
	for (;;) {
		errno = 0;
		const dirent *pEntry = ::readdir(pDir);
		if (pEntry == nullptr)
			break;
		const std::string entry = pEntry->d_name;
		if (entry != "." && entry != "..")
			pEntries->push_back(entry);
	}
	const int nError = errno;
	::closedir(pDir);
	return nError == 0 ? 0 : FailWith("getdents64", nError);
}

int ReadFolder(const std::string &path, std::vector<std::string> *pEntries)
{
	pEntries->clear();
	const UniqueFd dir(::open(path.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	if (!dir.IsOpen())
		return errno == ENOENT ? 0 : Fail("open");
	return ReadFolder(dir.Get(), pEntries);
}

int Probe(const std::string &path, struct stat *pInfo)
{
	struct stat info;
	if (::lstat(path.c_str(), pInfo != nullptr ? pInfo : &info) == 0)
		return 1;
	// A file where a folder of the path should be: nothing can be there.
	return errno == ENOENT || errno == ENOTDIR ? 0 : Fail("lstat");
}

} // namespace qz
