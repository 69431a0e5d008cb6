// The cause of the latest failed file operation.
#include "failure.h"

#include <cerrno>
#include <cstring>

namespace qz {
namespace {

Failure s_last;

// The calls whose errno alone hides which step failed: a file that opened
// fine can still fail its write, its sync or its rename.
constexpr const char *kStepCalls[] = {
	"chmod", "close", "fchmod", "fchown", "fdatasync", "flock", "fsync",
	"ftruncate", "getdents64", "link", "mkdir", "mkdtemp", "mkostemp",
	"pwrite", "read", "rename", "renameat2", "rmdir", "symlink", "unlink",
	"write",
};

// The errnos that say the path's own state, whatever call met it.
bool SaysThePath(int nErrno)
{
	return nErrno == ENOENT || nErrno == ENOTDIR || nErrno == EISDIR ||
	    nErrno == EEXIST;
}

} // namespace

int Fail(const char *pszCall)
{
	s_last = {pszCall, errno};
	return -1;
}

int FailWith(const char *pszCall, int nErrno)
{
	errno = nErrno;
	return Fail(pszCall);
}

Failure LastFailure()
{
	return s_last;
}

void ClearFailure()
{
	s_last = {};
}

const char *DescribeFailure(const Failure &failure)
{
	if (failure.pszCall == kCallTypeCheck)
		return "not a regular file";
	if (failure.pszCall == kCallLockWait)
		return "locked by another writer past the time limit";
	if (failure.pszCall == kCallLinkOwner)
		return "a symbolic link owned by another user";
	if (failure.pszCall == kCallReplaced)
		return "replaced by another file while it was opened";
	if (failure.pszCall == kCallNoProc)
		return "cannot be checked without /proc mounted";
	if (failure.pszCall == kCallTooLarge)
		return "larger than the limit";
	if (failure.pszCall == kCallPseudoFile)
		return "not a stored file (it lies on a pseudo file system)";
	if (failure.pszCall == kCallFilterUser)
		return "the print filter's user cannot read it";
	if (failure.pszCall == kCallNotAPath)
		return "does not hold one absolute path";
	return std::strerror(failure.nErrno);
}

bool ShowsCall(const Failure &failure)
{
	if (failure.pszCall == nullptr || SaysThePath(failure.nErrno))
		return false;
	for (const char *pszStep : kStepCalls) {
		if (std::strcmp(failure.pszCall, pszStep) == 0)
			return true;
	}
	return false;
}

} // namespace qz
