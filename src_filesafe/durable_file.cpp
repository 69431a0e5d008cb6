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
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qz {
namespace {

constexpr char kRandomPart[] = "XXXXXX";
constexpr std::size_t kRandomLength = sizeof kRandomPart - 1;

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

int RenameOver(const char *pszTemp, const char *pszPath)
{
	return ::rename(pszTemp, pszPath) == 0 ? 0 : Fail("rename");
}

} // namespace

int PutFileDurably(const char *pszPath, std::string_view content,
    const FileAccess &access, MoveFunction pMove)
{
	char szTemp[PATH_MAX + sizeof kTempInfix + kRandomLength];
	const std::size_t nPath = std::strlen(pszPath);
	if (nPath >= PATH_MAX)
		return FailWith("open", ENAMETOOLONG);
	std::memcpy(szTemp, pszPath, nPath);
	std::memcpy(szTemp + nPath, kTempInfix, sizeof kTempInfix - 1);
	std::memcpy(szTemp + nPath + sizeof kTempInfix - 1, kRandomPart,
	    sizeof kRandomPart);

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
	if (FillTemporary(std::move(fd), content, access) != 0 ||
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
    const FileAccess &access)
{
	return PutFileDurably(pszPath, content, access, RenameOver);
}

FileAccess KeptAccess(const struct stat &previous)
{
	FileAccess access;
	access.nMode = previous.st_mode & 0777 & ~static_cast<mode_t>(S_IWOTH);
	access.nGid = previous.st_gid;
	if (::geteuid() == 0)
		access.nUid = previous.st_uid;
	return access;
}

int ReplaceKeepingAccess(const char *pszPath, std::string_view content,
    const FileAccess &fresh)
{
	struct stat previous;
	const bool bThere = ::stat(pszPath, &previous) == 0 &&
	    S_ISREG(previous.st_mode);
	return ReplaceFileDurably(pszPath, content,
	    bThere ? KeptAccess(previous) : fresh);
}

namespace {

// Whether a folder entry is one of our temporary files for `base`.
bool IsTemporaryOf(std::string_view name, std::string_view base)
{
	constexpr std::string_view kInfix = kTempInfix;
	// Compared piece by piece: substr() and compare() with positions would
	// pull the C++ run-time's exception support into the tool.
	if (name.size() != base.size() + kInfix.size() + kRandomLength ||
	    std::string_view(name.data(), base.size()) != base ||
	    std::string_view(name.data() + base.size(), kInfix.size()) != kInfix)
		return false;
	for (std::size_t i = base.size() + kInfix.size(); i < name.size(); ++i) {
		const char c = name[i];
		const bool bAlnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
		    (c >= 'A' && c <= 'Z');
		if (!bAlnum)
			return false;
	}
	return true;
}

void RemoveIfStale(int fdDir, const char *pszName, unsigned nMinAgeSeconds)
{
	struct stat info;
	if (::fstatat(fdDir, pszName, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
	    !S_ISREG(info.st_mode))
		return;
	const time_t nNow = ::time(nullptr);
	if (nNow - info.st_mtime >= static_cast<time_t>(nMinAgeSeconds))
		(void)::unlinkat(fdDir, pszName, 0);
}

} // namespace

void RemoveStaleTemporaries(const char *pszPath, unsigned nMinAgeSeconds)
{
	ErrnoKeeper keep;
	const std::string_view path(pszPath);
	const std::string_view folder = FolderOf(path);
	std::string_view base = path;
	const std::size_t nSlash = path.rfind('/');
	base.remove_prefix(nSlash == std::string_view::npos ? 0 : nSlash + 1);
	char szFolder[PATH_MAX];
	if (folder.size() >= sizeof szFolder)
		return;
	std::memcpy(szFolder, folder.data(), folder.size());
	szFolder[folder.size()] = '\0';
	const UniqueFd dir(::open(szFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
	if (!dir.IsOpen())
		return;
	// getdents64() rather than readdir(): no heap, and a few entries a call.
	alignas(struct dirent64) char aEntries[2048];
	for (;;) {
		const ssize_t nRead = ::getdents64(dir.Get(), aEntries, sizeof aEntries);
		if (nRead <= 0)
			return;
		for (ssize_t nAt = 0; nAt < nRead;) {
			const auto *pEntry = reinterpret_cast<const struct dirent64 *>(
			    aEntries + nAt);
			nAt += pEntry->d_reclen;
			if (IsTemporaryOf(pEntry->d_name, base))
				RemoveIfStale(dir.Get(), pEntry->d_name, nMinAgeSeconds);
		}
	}
}

} // namespace qz
