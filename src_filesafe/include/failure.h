// Why a file operation failed: the call that failed and its errno.
//
// Every function of this layer that fails records its cause here at the
// point of failure, before it cleans up, and cleanup keeps errno as it
// found it (ErrnoKeeper).  So whoever reports the failure, however many
// layers up, can still say which call failed and why, even where the
// message itself is fixed ("cannot open file").
//
// One record per process, like errno before threads: the programs that use
// this layer are single-threaded, and a record is read right after the call
// that failed.
#ifndef QZ_FAILURE_H
#define QZ_FAILURE_H

#include <cerrno>

namespace qz {

// Calls that are not system calls, with their own description.
inline constexpr const char kCallTypeCheck[] = "open (type check)";
inline constexpr const char kCallLockWait[] = "flock (waited)";
inline constexpr const char kCallLinkOwner[] = "open (link owner)";
inline constexpr const char kCallReplaced[] = "open (replaced meanwhile)";
inline constexpr const char kCallNoProc[] = "open (no /proc to reopen by)";
inline constexpr const char kCallPseudoFile[] = "fstatfs (pseudo file system)";

struct Failure {
	const char *pszCall = nullptr;  // a static string, or null: none yet
	int nErrno = 0;
};

// Records pszCall with the current errno; returns -1, errno unchanged.
int Fail(const char *pszCall);

// Records pszCall with nErrno and sets errno to it; returns -1.
int FailWith(const char *pszCall, int nErrno);

// The latest failure recorded.
Failure LastFailure();

// Forgets it, so a later report cannot pick up a stale cause.
void ClearFailure();

// What went wrong, for people: "not a regular file", "locked by another
// writer past the time limit", or strerror() of the errno.  Static text.
const char *DescribeFailure(const Failure &failure);

// Keeps errno across cleanup code (an unlink or close after a failure).
class ErrnoKeeper {
public:
	ErrnoKeeper() : nErrno_(errno) {}
	~ErrnoKeeper() { errno = nErrno_; }
	ErrnoKeeper(const ErrnoKeeper &) = delete;
	ErrnoKeeper &operator=(const ErrnoKeeper &) = delete;

private:
	int nErrno_;
};

} // namespace qz

#endif
