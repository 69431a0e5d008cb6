// The cause of the latest failed file operation.
#include "failure.h"

#include "bounded_read.h"

#include <cstring>

namespace qz {
namespace {

Failure s_last;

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
	return std::strerror(failure.nErrno);
}

} // namespace qz
