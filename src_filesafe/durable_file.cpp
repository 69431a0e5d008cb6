// Replacing a file durably, the access it keeps, and the temporary files
// that killed writers left.
#include "durable_file.h"

#include "durable_put.h"
#include "failure.h"
#include "file_paths.h"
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

int RenameOver(const char *pszTemp, const char *pszPath)
{
	return ::rename(pszTemp, pszPath) == 0 ? 0 : Fail("rename");
}

} // namespace

int ReplaceFileDurably(const char *pszPath, std::string_view content,
    const FileAccess &access, Failure *pUnsynced)
{
	return PutFileDurably(pszPath, content, access, RenameOver, pUnsynced);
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
    const FileAccess &fresh, Failure *pUnsynced)
{
	struct stat previous;
	const bool bThere = ::stat(pszPath, &previous) == 0 &&
	    S_ISREG(previous.st_mode);
	return ReplaceFileDurably(pszPath, content,
	    bThere ? KeptAccess(previous) : fresh, pUnsynced);
}

namespace {

// Whether a folder entry is one of our temporary files for `base`.
bool IsTemporaryOf(std::string_view name, std::string_view base)
{
	constexpr std::string_view kInfix = kTempInfix;
	// Compared piece by piece: substr() and compare() with positions would
	// pull the C++ run-time's exception support into the tool.
	if (name.size() != base.size() + kInfix.size() + kTempRandomLength ||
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
