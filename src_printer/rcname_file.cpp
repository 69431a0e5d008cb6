// The rcname file "lprng_<printer>_rcname": the settings path of the latest
// setting run, read by the print filters.
//
// It always holds one whole absolute path, whatever runs write it at once:
// a relative "-rcfile" path is joined to the run's working folder, and the
// file is replaced by a rename, never written in place.  It lives in a
// world-writable folder, so nothing planted there is followed: the rename
// replaces a planted link itself.  Only where the folder's sticky bit keeps
// us from replacing another user's rcname file (root's, which the admin
// command made for everyone, or one a user made first) is that file
// rewritten in place, under a lock, and only when it is a plain file with
// no other name or root's: in an order that leaves, at every instant and
// after a kill or a crash, the old path, the new one, or text no reader
// takes for a path (see RewriteInPlace()).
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

constexpr uid_t kRootUid = 0;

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

// pwrite() of all of `bytes` at nOffset; 0, or -1 with the failure
// recorded.
int WriteAt(int fd, std::string_view bytes, off_t nOffset)
{
	while (!bytes.empty()) {
		const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), nOffset);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return Fail("pwrite");
		if (n == 0)
			return FailWith("pwrite", EIO);
		bytes.remove_prefix(static_cast<std::size_t>(n));
		nOffset += n;
	}
	return 0;
}

int SyncData(int fd)
{
	return ::fdatasync(fd) == 0 ? 0 : Fail("fdatasync");
}

// Rewrites the file in place, holding its lock, so that every state it
// passes through, and every state a power loss can leave, is the old path,
// the new one, or text that starts with a NUL byte, which readers refuse
// (queue_settings.h: one absolute path, no NUL), as they refuse a missing
// file:
//   1. a NUL over the leading "/": the old path is gone; synced before the
//      size changes, since a crash must not keep a shorter size without it
//      (the old path cut short would name another file);
//   2. the new length, then the new text after its first byte, synced: a
//      NUL still leads;
//   3. the leading "/", one byte, which lands whole or not at all; synced.
// A kill or an error after step 1 leaves a file every job treats as
// absent, which the next setting run rewrites.
//
// A user's file with a second name is refused: the other name may be a
// file of its owner's that is no rcname file at all.  Root's file is the
// printer's slot whatever names it has: a second name someone linked to it
// is the same file with the same bytes, so it is updated all the same
// ("show" flags the name, "access" drops it).
int RewriteInPlace(const char *pszRcnamePath, std::string_view text,
    unsigned nWait)
{
	UniqueFd fd = OpenRegularFile(pszRcnamePath, O_RDWR | O_NOFOLLOW);
	struct stat info;
	if (!fd.IsOpen())
		return -1;
	if (::fstat(fd.Get(), &info) != 0)
		return Fail("fstat");
	if (info.st_nlink != 1 && info.st_uid != kRootUid)
		return FailWith("fstat (a file with other names)", EPERM);
	if (LockWithin(fd.Get(), &nWait) != 0)
		return -1;
	// The text is an absolute path: it has its leading "/".  (No substr():
	// its range check would pull exception support into the tool.)
	const std::string_view lead(text.data(), 1);
	const std::string_view rest(text.data() + 1, text.size() - 1);
	if (WriteAt(fd.Get(), std::string_view("\0", 1), 0) != 0 ||
	    SyncData(fd.Get()) != 0)
		return -1;
	if (::ftruncate(fd.Get(), static_cast<off_t>(text.size())) != 0)
		return Fail("ftruncate");
	if (WriteAt(fd.Get(), rest, 1) != 0 || SyncData(fd.Get()) != 0)
		return -1;
	if (WriteAt(fd.Get(), lead, 0) != 0 || SyncData(fd.Get()) != 0)
		return -1;
	// Another user's file: only its owner or root may give it its mode,
	// and the path in it is in place whatever its mode.
	(void)::fchmod(fd.Get(), kRcnameMode);
	return 0;
}

} // namespace

int WriteRcnameFile(const char *pszRcnamePath, const char *pszSettingsPath,
    unsigned nWaitSeconds, Failure *pUnsynced)
{
	char szAbsolute[PATH_MAX + 1];
	if (!AbsolutePath(pszSettingsPath, szAbsolute))
		return -1;
	const std::string_view text(szAbsolute);
	FileAccess access;
	access.nMode = kRcnameMode;
	if (ReplaceFileDurably(pszRcnamePath, text, access, pUnsynced) == 0)
		return 0;
	// Refused by the sticky bit: another user's rcname file is there.
	const int nError = LastFailure().nErrno;
	if (nError != EPERM && nError != EACCES)
		return -1;
	return RewriteInPlace(pszRcnamePath, text, nWaitSeconds);
}

} // namespace qz
