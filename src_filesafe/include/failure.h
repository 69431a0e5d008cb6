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
#include <string>

namespace qz {

// The causes that are not a system call's, each with its own description
// (DescribeFailure()).  They are the one list: a layer above that needs
// another adds it here, so every report describes it.  A record is told
// by the pointer, not the text.
inline constexpr const char kCallTypeCheck[] = "open (type check)";
inline constexpr const char kCallLockWait[] = "flock (waited)";
inline constexpr const char kCallLinkOwner[] = "open (link owner)";
inline constexpr const char kCallReplaced[] = "open (replaced meanwhile)";
inline constexpr const char kCallNoProc[] = "open (no /proc to reopen by)";
inline constexpr const char kCallPseudoFile[] = "fstatfs (pseudo file system)";
// A file that holds more than its reader takes (errno EFBIG).
inline constexpr const char kCallTooLarge[] = "read (larger than the limit)";
// The print filter's user lacks the permission (errno EACCES).
inline constexpr const char kCallFilterUser[] =
    "open (as the print filter's user)";
// An rcname file that does not hold one absolute path (errno EINVAL).
inline constexpr const char kCallNotAPath[] = "read (not one absolute path)";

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

// Whether a message should name the call that failed.  It should where
// the errno alone hides the step or misleads: "Input/output error" from a
// sync, "Invalid argument" from a rename.  It need not where the call
// opens or looks at the path the message names, where the errno says
// the path's own state (missing, not a folder, a folder, already there),
// or where the cause has its own words.
bool ShowsCall(const Failure &failure);

// DescribeFailure(), after "CALL: " where ShowsCall(): "fsync: Input/output
// error", "No such file or directory".  For the C++ layers above: the
// compiled code of this layer needs no C++ run-time library.
inline std::string DescribeCause(const Failure &failure)
{
	const char *pszText = DescribeFailure(failure);
	if (!ShowsCall(failure))
		return pszText;
	return std::string(failure.pszCall) + ": " + pszText;
}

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
