// Opening a data file that must be a regular file.
#include "regular_file.h"

#include "failure.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace qz {
namespace {

// How often an open is retried when a rename put another file at the path
// between the look and the open (a setting run does that to the settings
// file); more than that is not an honest writer.
constexpr int kOpenAttempts = 3;

// What an open may do where /proc is missing, so that a look cannot be
// reopened as it is.
enum class WithoutProc {
	kLookAgain,  // open the path and compare (the printer's own files)
	kRefuse,     // count the file as absent (a file a user names)
};

bool SameFile(const struct stat &a, const struct stat &b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int Retried(int fd)
{
	return fd < 0 && errno == EINTR ? -2 : fd;
}

// open() retried on EINTR.
int OpenPath(const char *pszPath, int nFlags, mode_t nMode = 0)
{
	int fd;
	while ((fd = Retried(::open(pszPath, nFlags, nMode))) == -2) {
	}
	return fd;
}

// The look: an O_PATH descriptor of what the path names now, links
// followed or not as nFlags asks.  Such an open reaches no driver and no
// FIFO: it only names the inode, whose type fstat() then tells.  Returns 1
// for a regular file, 0 for nothing there, -1 with the failure recorded.
int Look(const char *pszPath, int nFlags, UniqueFd *pLook, struct stat *pInfo)
{
	*pLook = UniqueFd(OpenPath(pszPath, O_PATH | O_CLOEXEC |
	    (nFlags & O_NOFOLLOW)));
	if (!pLook->IsOpen())
		return errno == ENOENT ? 0 : Fail("open");
	if (::fstat(pLook->Get(), pInfo) != 0)
		return Fail("fstat");
	if (S_ISLNK(pInfo->st_mode))
		return FailWith("open", ELOOP);  // what O_NOFOLLOW would say
	if (!S_ISREG(pInfo->st_mode))
		return FailWith(kCallTypeCheck, EINVAL);
	return 1;
}

// The flags of the real open, which never blocks nor takes a terminal.
int RealFlags(int nFlags)
{
	return (nFlags & ~(O_CREAT | O_EXCL | O_NOFOLLOW)) | O_NONBLOCK |
	    O_NOCTTY | O_CLOEXEC;
}

// Opens the inode the look holds, through /proc, so nothing can be swapped
// in.  Where /proc is missing, as `without` says.  Returns the descriptor,
// or -1 with the failure recorded; *pbMoved when the path was reopened and
// now names another file.
int Reopen(const char *pszPath, int nFlags, const UniqueFd &look,
    const struct stat &seen, WithoutProc without, bool *pbMoved)
{
	char szSelf[32];
	std::snprintf(szSelf, sizeof szSelf, "/proc/self/fd/%d", look.Get());
	int fd = OpenPath(szSelf, RealFlags(nFlags));
	if (fd >= 0 || errno != ENOENT)
		return fd >= 0 ? fd : Fail("open");
	if (without == WithoutProc::kRefuse)
		return FailWith(kCallNoProc, ENOENT);
	fd = OpenPath(pszPath, RealFlags(nFlags) | (nFlags & O_NOFOLLOW));
	struct stat now;
	if (fd < 0)
		return Fail("open");
	if (::fstat(fd, &now) != 0 || !SameFile(now, seen)) {
		*pbMoved = true;
		(void)::close(fd);
		return FailWith(kCallReplaced, EAGAIN);
	}
	return fd;
}

// One look and open.  Returns the descriptor, or a closed one with the
// failure recorded; *pbMoved when another file took the path meanwhile.
UniqueFd OpenOnce(const char *pszPath, int nFlags, mode_t nMode,
    WithoutProc without, bool *pbMoved)
{
	*pbMoved = false;
	UniqueFd look;
	struct stat seen;
	const int nLook = Look(pszPath, nFlags, &look, &seen);
	if (nLook < 0)
		return UniqueFd();
	if (nLook == 0 && (nFlags & O_CREAT) == 0) {
		(void)FailWith("open", ENOENT);
		return UniqueFd();
	}
	if (nLook == 0) {
		// Nothing there: made here, so it is a new regular file, or
		// something else appeared and is looked at again.
		UniqueFd made(OpenPath(pszPath, RealFlags(nFlags) | O_CREAT |
		    O_EXCL | O_NOFOLLOW, nMode));
		*pbMoved = !made.IsOpen() && errno == EEXIST;
		if (!made.IsOpen())
			(void)Fail("open");
		return made;
	}
	return UniqueFd(Reopen(pszPath, nFlags, look, seen, without, pbMoved));
}

UniqueFd Open(const char *pszPath, int nFlags, mode_t nMode,
    WithoutProc without)
{
	UniqueFd file;
	bool bMoved = true;
	for (int nAttempt = 0; bMoved && nAttempt < kOpenAttempts; ++nAttempt)
		file = OpenOnce(pszPath, nFlags, nMode, without, &bMoved);
	return file;
}

// Whether a link's owner may decide where this process reads.
bool TrustedLink(const struct stat &link)
{
	return S_ISLNK(link.st_mode) &&
	    (link.st_uid == 0 || link.st_uid == ::geteuid());
}

// Whether a file lies on a file system of the kernel's own making, whose
// files say what a process or the kernel is, not what anyone chose to
// store.  f_type values as <linux/magic.h> gives them.
bool IsPseudoFileSystem(int fd, const struct stat &info)
{
	struct statfs fs;
	if (::fstatfs(fd, &fs) != 0)
		return true;  // nothing known of it: not trusted
	switch (static_cast<unsigned long>(fs.f_type)) {
	case 0x9fa0UL:      // proc
	case 0x62656572UL:  // sysfs
	case 0x1cd1UL:      // devpts
	case 0x64626720UL:  // debugfs
	case 0x74726163UL:  // tracefs
	case 0x73636673UL:  // securityfs
	case 0x62656570UL:  // configfs
	case 0x27e0ebUL:    // cgroup
	case 0x63677270UL:  // cgroup2
	case 0xcafe4a11UL:  // bpf
	case 0x6165676cUL:  // pstore
	case 0xde5e81e4UL:  // efivarfs
	case 0x65735543UL:  // fusectl
	case 0x42494e4dUL:  // binfmt_misc
	case 0xf97cff8cUL:  // selinuxfs
	case 0x43415d53UL:  // smackfs
	case 0x19800202UL:  // mqueue
	case 0x6e736673UL:  // nsfs
		return true;
	default:
		break;
	}
	// devtmpfs calls itself tmpfs: it is known by where it is mounted.
	struct stat dev, root;
	return ::stat("/dev", &dev) == 0 && ::stat("/", &root) == 0 &&
	    dev.st_dev != root.st_dev && info.st_dev == dev.st_dev;
}


// A regular file at pszPath, a link there followed only when its owner may
// decide where this process reads, and only the link that was judged (the
// same one before and after the open).
UniqueFd OpenFollowingTrusted(const char *pszPath, int nFlags,
    WithoutProc without)
{
	UniqueFd file = Open(pszPath, nFlags | O_NOFOLLOW, 0, without);
	if (file.IsOpen() || errno != ELOOP || (nFlags & O_NOFOLLOW) != 0)
		return file;
	struct stat before, after;
	if (::lstat(pszPath, &before) != 0) {
		(void)Fail("lstat");
		return file;
	}
	if (!TrustedLink(before)) {
		(void)FailWith(kCallLinkOwner, ELOOP);
		return file;
	}
	file = Open(pszPath, nFlags, 0, without);
	if (file.IsOpen() && (::lstat(pszPath, &after) != 0 ||
	    !SameFile(before, after) || !TrustedLink(after))) {
		file.Close();
		(void)FailWith(kCallLinkOwner, ELOOP);
	}
	return file;
}

} // namespace

UniqueFd OpenRegularFile(const char *pszPath, int nFlags, mode_t nMode)
{
	return Open(pszPath, nFlags, nMode, WithoutProc::kLookAgain);
}

UniqueFd OpenDataFile(const char *pszPath, int nFlags)
{
	return OpenFollowingTrusted(pszPath, nFlags & ~O_NOFOLLOW,
	    WithoutProc::kLookAgain);
}

UniqueFd OpenUserFile(const char *pszPath, int nFlags)
{
	UniqueFd file = OpenFollowingTrusted(pszPath, nFlags,
	    WithoutProc::kRefuse);
	if (file.IsOpen() && RefusePseudoFile(file.Get()) != 0) {
		ErrnoKeeper keep;
		file.Close();
	}
	return file;
}

int RefusePseudoFile(int fd)
{
	struct stat info;
	if (::fstat(fd, &info) != 0)
		return Fail("fstat");
	return IsPseudoFileSystem(fd, info) ? FailWith(kCallPseudoFile, ENOENT) :
	    0;
}

} // namespace qz
