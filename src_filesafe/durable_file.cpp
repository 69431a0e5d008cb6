// Putting a file in place durably: temporary file, fsync, rename, directory
// sync.  Creating without replacing is in durable_create.cpp, which only the
// admin command links.
#include "durable_file.h"

#include "failure.h"
#include "file_paths.h"
#include "signal_cleanup.h"
#include "unique_fd.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qz {
namespace {

constexpr char kTempSuffix[] = ".XXXXXX";

// Syncs the folder of a path, so that a rename in it survives a power loss
// (a folder that cannot be synced is accepted: some file systems refuse).
// The path's buffer is cut to the folder's name, which saves a second
// PATH_MAX buffer on the stack.
void SyncFolderOf(char *pszPath)
{
	const std::string_view folder = FolderOf(pszPath);
	if (folder.data() == pszPath)
		pszPath[folder.size()] = '\0';
	UniqueFd dir(::open(folder.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
	if (dir.IsOpen())
		(void)::fsync(dir.Get());
}

// Fills the temporary file and closes it, checking every step.
int FillTemporary(UniqueFd fd, std::string_view content, mode_t nMode)
{
	if (::fchmod(fd.Get(), nMode) != 0)
		return Fail("fchmod");
	if (WriteAll(fd.Get(), content) != 0)
		return -1;
	if (::fsync(fd.Get()) != 0)
		return Fail("fsync");
	return fd.Close() == 0 ? 0 : Fail("close");
}

int RenameOver(const char *pszTemp, const char *pszPath)
{
	return ::rename(pszTemp, pszPath) == 0 ? 0 : Fail("rename");
}

} // namespace

int PutFileDurably(const char *pszPath, std::string_view content,
    mode_t nMode, MoveFunction pMove)
{
	char szTemp[PATH_MAX + sizeof kTempSuffix];
	const std::size_t nPath = std::strlen(pszPath);
	if (nPath >= PATH_MAX)
		return FailWith("open", ENAMETOOLONG);
	std::memcpy(szTemp, pszPath, nPath);
	std::memcpy(szTemp + nPath, kTempSuffix, sizeof kTempSuffix);

	int nSlot;
	UniqueFd fd;
	{
		// No instant at which the file exists and a signal would leave it.
		TerminationBlock block;
		fd = UniqueFd(::mkostemp(szTemp, O_CLOEXEC));
		if (!fd.IsOpen())
			return Fail("mkostemp");
		nSlot = RemoveOnSignal(szTemp);
	}
	int nResult = 0;
	if (FillTemporary(std::move(fd), content, nMode) != 0 ||
	    pMove(szTemp, pszPath) != 0) {
		ErrnoKeeper keep;
		(void)::unlink(szTemp);
		nResult = -1;
	}
	KeepOnSignal(nSlot);
	if (nResult == 0)
		SyncFolderOf(szTemp);
	return nResult;
}

int WriteAll(int fd, std::string_view data)
{
	while (!data.empty()) {
		const ssize_t n = ::write(fd, data.data(), data.size());
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return Fail("write");
		if (n == 0)
			return FailWith("write", EIO);
		data.remove_prefix(static_cast<std::size_t>(n));
	}
	return 0;
}

int ReplaceFileDurably(const char *pszPath, std::string_view content,
    mode_t nMode)
{
	return PutFileDurably(pszPath, content, nMode, RenameOver);
}

} // namespace qz
