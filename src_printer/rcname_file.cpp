// The rcname file "lprng_<printer>_rcname": the settings path of the latest
// setting run, read by the print filters.
//
// It always holds one whole absolute path, whatever runs write it at once:
// a relative "-rcfile" path is joined to the run's working folder, and the
// file is replaced by a rename, never written in place.  It lives in a
// world-writable folder, so nothing planted there is followed: the rename
// replaces a planted link itself.  Only where the folder's sticky bit keeps
// us from replacing another user's rcname file is that file rewritten in
// place, under a lock, and only when it is a plain file with no other name.
#include "rcname_file.h"

#include "durable_file.h"
#include "failure.h"
#include "regular_file.h"
#include "settings_lock.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

// Every user's setting run writes it; what it names is judged by its
// readers, never trusted.
constexpr mode_t kRcnameMode = 0777;

bool NoPath(const char *pszCall, int nErrno)
{
	(void)FailWith(pszCall, nErrno);
	return false;
}

// The absolute form of pszPath in szOut; false, with the cause recorded,
// when it cannot be had.
bool AbsolutePath(const char *pszPath, char (&szOut)[PATH_MAX + 1])
{
	const std::size_t nPath = std::strlen(pszPath);
	if (pszPath[0] == '/') {
		if (nPath >= sizeof szOut)
			return NoPath("open", ENAMETOOLONG);
		std::memcpy(szOut, pszPath, nPath + 1);
		return true;
	}
	if (::getcwd(szOut, PATH_MAX) == nullptr)
		return NoPath("getcwd", errno);
	std::size_t nDir = std::strlen(szOut);
	if (nDir > 1)
		szOut[nDir++] = '/';
	if (nDir + nPath >= sizeof szOut)
		return NoPath("open", ENAMETOOLONG);
	std::memcpy(szOut + nDir, pszPath, nPath + 1);
	return true;
}

// Writes the whole text over the start of the file, then cuts it to that
// length, holding the file's lock: concurrent writers never splice it.
int RewriteInPlace(const char *pszRcnamePath, std::string_view text,
    unsigned nWait)
{
	UniqueFd fd = OpenRegularFile(pszRcnamePath, O_RDWR | O_NOFOLLOW);
	struct stat info;
	if (!fd.IsOpen())
		return -1;
	if (::fstat(fd.Get(), &info) != 0)
		return Fail("fstat");
	if (info.st_nlink != 1)
		return FailWith("fstat (a file with other names)", EPERM);
	if (LockWithin(fd.Get(), &nWait) != 0)
		return -1;
	// A new descriptor writes from the start.
	if (WriteAll(fd.Get(), text) != 0)
		return -1;
	if (::ftruncate(fd.Get(), static_cast<off_t>(text.size())) != 0)
		return Fail("ftruncate");
	(void)::fchmod(fd.Get(), kRcnameMode);
	return 0;
}

} // namespace

int WriteRcnameFile(const char *pszRcnamePath, const char *pszSettingsPath,
    unsigned nWaitSeconds)
{
	char szAbsolute[PATH_MAX + 1];
	if (!AbsolutePath(pszSettingsPath, szAbsolute))
		return -1;
	const std::string_view text(szAbsolute);
	FileAccess access;
	access.nMode = kRcnameMode;
	if (ReplaceFileDurably(pszRcnamePath, text, access) == 0)
		return 0;
	// Refused by the sticky bit: another user's rcname file is there.
	const int nError = LastFailure().nErrno;
	if (nError != EPERM && nError != EACCES)
		return -1;
	return RewriteInPlace(pszRcnamePath, text, nWaitSeconds);
}

} // namespace qz
