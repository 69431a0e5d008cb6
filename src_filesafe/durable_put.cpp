// Putting a file in place durably: temporary file, fsync, move, folder
// sync.  Replacing (durable_file.cpp) and creating (durable_create.cpp)
// differ only in the move.
#include "durable_put.h"

#include "failure.h"
#include "file_paths.h"
#include "signal_cleanup.h"
#include "temp_name.h"
#include "unique_fd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qz {
namespace {

constexpr char kRandomPart[] = "XXXXXX";
static_assert(sizeof kRandomPart - 1 == kTempRandomLength);

// Writes all of `data` to fd, retrying short writes; 0, or -1 with the
// failure recorded.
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

// Syncs the folder of a path, so that a rename in it survives a power
// loss; a failure goes to *pUnsynced, where given (durable_file.h).  The
// path's buffer is cut to the folder's name, which saves a second PATH_MAX
// buffer on the stack.
void SyncFolderOf(char *pszPath, Failure *pUnsynced)
{
	const std::string_view folder = FolderOf(pszPath);
	if (folder.data() == pszPath)
		pszPath[folder.size()] = '\0';
	UniqueFd dir(::open(folder.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
	// A folder this user may write but not read (a users' defaults folder,
	// 1733) cannot be opened, and a file system that cannot sync folders
	// says EINVAL: neither leaves a way to make the rename durable.
	if (!dir.IsOpen()) {
		if (errno != EACCES && pUnsynced != nullptr)
			*pUnsynced = {"open", errno};
	} else if (::fsync(dir.Get()) != 0) {
		if (errno != EINVAL && pUnsynced != nullptr)
			*pUnsynced = {"fsync", errno};
	}
}

// Gives the temporary file its owner and group.  A group the process may
// not give it (not one of its own) is dropped, and with it every
// permission of the group: nobody gains access the old file did not give.
int GiveAway(int fd, const FileAccess &access, mode_t *pnMode)
{
	constexpr uid_t kKeep = static_cast<uid_t>(-1);
	if (access.nUid == kKeep && access.nGid == static_cast<gid_t>(-1))
		return 0;
	if (::fchown(fd, access.nUid, access.nGid) == 0)
		return 0;
	if (errno != EPERM || access.nUid != kKeep)
		return Fail("fchown");
	*pnMode &= ~static_cast<mode_t>(S_IRWXG);
	return 0;
}

// Fills the temporary file and closes it, checking every step.
int FillTemporary(UniqueFd fd, std::string_view content,
    const FileAccess &access)
{
	mode_t nMode = access.nMode;
	if (GiveAway(fd.Get(), access, &nMode) != 0)
		return -1;
	if (::fchmod(fd.Get(), nMode) != 0)
		return Fail("fchmod");
	if (WriteAll(fd.Get(), content) != 0)
		return -1;
	if (::fsync(fd.Get()) != 0)
		return Fail("fsync");
	return fd.Close() == 0 ? 0 : Fail("close");
}

// The common end of both puts: fills the temporary file at pszTemp, which
// `slot` holds, moves it into place and syncs its folder; on a failure the
// temporary goes.  pszTemp is cut to its folder's name (SyncFolderOf()).
int FinishTemporary(UniqueFd fd, CleanupSlot &slot, char *pszTemp,
    const char *pszPath, std::string_view content, const FileAccess &access,
    MoveFunction pMove, Failure *pUnsynced)
{
	if (FillTemporary(std::move(fd), content, access) != 0 ||
	    pMove(pszTemp, pszPath) != 0) {
		ErrnoKeeper keep;
		(void)::unlink(pszTemp);
		return -1;
	}
	slot.Forget();
	SyncFolderOf(pszTemp, pUnsynced);
	return 0;
}

} // namespace

int PutNamedDurably(const char *pszTemp, const char *pszPath,
    std::string_view content, const FileAccess &access, MoveFunction pMove,
    Failure *pUnsynced)
{
	char szTemp[PATH_MAX];
	const std::size_t nTemp = std::strlen(pszTemp);
	if (nTemp >= sizeof szTemp)
		return FailWith("open", ENAMETOOLONG);
	std::memcpy(szTemp, pszTemp, nTemp + 1);

	CleanupSlot slot;
	UniqueFd fd;
	{
		TerminationBlock block;
		fd = UniqueFd(::open(szTemp, O_WRONLY | O_CREAT | O_EXCL |
		    O_NOFOLLOW | O_CLOEXEC, 0600));
		if (!fd.IsOpen())
			return Fail("open");
		(void)slot.Hold(szTemp);
	}
	return FinishTemporary(std::move(fd), slot, szTemp, pszPath, content,
	    access, pMove, pUnsynced);
}

int PutFileDurably(const char *pszPath, std::string_view content,
    const FileAccess &access, MoveFunction pMove, Failure *pUnsynced)
{
	char szTemp[PATH_MAX + sizeof kTempInfix + kTempRandomLength];
	const std::size_t nPath = std::strlen(pszPath);
	if (nPath >= PATH_MAX)
		return FailWith("open", ENAMETOOLONG);
	std::memcpy(szTemp, pszPath, nPath);
	std::memcpy(szTemp + nPath, kTempInfix, sizeof kTempInfix - 1);
	std::memcpy(szTemp + nPath + sizeof kTempInfix - 1, kRandomPart,
	    sizeof kRandomPart);

	CleanupSlot slot;
	UniqueFd fd;
	{
		// mkostemp() picks the name as it creates the file: registered
		// before any handler can run.
		TerminationBlock block;
		fd = UniqueFd(::mkostemp(szTemp, O_CLOEXEC));
		if (!fd.IsOpen())
			return Fail("mkostemp");
		(void)slot.Hold(szTemp);
	}
	return FinishTemporary(std::move(fd), slot, szTemp, pszPath, content,
	    access, pMove, pUnsynced);
}

} // namespace qz
