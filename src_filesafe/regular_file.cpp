// Opening a data file that must be a regular file.
#include "regular_file.h"

#include "failure.h"

#include <cerrno>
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

bool SameFile(const struct stat &a, const struct stat &b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Looks at what is at the path before anything opens it.  Returns 1 for a
// regular file (in *pInfo), 0 for nothing there, -1 with the failure
// recorded for anything an open could have an effect on, or could hang on.
int LookBeforeOpening(const char *pszPath, bool bFollow, struct stat *pInfo)
{
	if ((bFollow ? ::stat(pszPath, pInfo) : ::lstat(pszPath, pInfo)) != 0)
		return errno == ENOENT ? 0 : Fail(bFollow ? "stat" : "lstat");
	if (S_ISLNK(pInfo->st_mode))
		return FailWith("open", ELOOP);  // what O_NOFOLLOW would say
	if (!S_ISREG(pInfo->st_mode))
		return FailWith(kCallTypeCheck, EINVAL);
	return 1;
}

// One look, open and compare.  Returns the descriptor, or a closed one with
// the failure recorded; *pbMoved when another file took the path meanwhile.
UniqueFd OpenOnce(const char *pszPath, int nFlags, mode_t nMode,
    bool *pbMoved)
{
	*pbMoved = false;
	struct stat before, after;
	const int nLook = LookBeforeOpening(pszPath, (nFlags & O_NOFOLLOW) == 0,
	    &before);
	if (nLook < 0 || (nLook == 0 && (nFlags & O_CREAT) == 0)) {
		if (nLook == 0)
			(void)FailWith("open", ENOENT);
		return UniqueFd();
	}
	int fd;
	do
		fd = ::open(pszPath, nFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
		    nMode);
	while (fd < 0 && errno == EINTR);
	UniqueFd file(fd);
	if (!file.IsOpen()) {
		(void)Fail("open");
		return file;
	}
	if (::fstat(file.Get(), &after) != 0) {
		(void)Fail("fstat");
		ErrnoKeeper keep;
		file.Close();
	} else if (!S_ISREG(after.st_mode)) {
		file.Close();
		(void)FailWith(kCallTypeCheck, EINVAL);
	} else if (nLook == 1 && !SameFile(before, after)) {
		file.Close();
		*pbMoved = true;
		(void)FailWith(kCallReplaced, EAGAIN);
	}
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

} // namespace

UniqueFd OpenRegularFile(const char *pszPath, int nFlags, mode_t nMode)
{
	UniqueFd file;
	bool bMoved = true;
	for (int nAttempt = 0; bMoved && nAttempt < kOpenAttempts; ++nAttempt)
		file = OpenOnce(pszPath, nFlags, nMode, &bMoved);
	return file;
}

UniqueFd OpenDataFile(const char *pszPath, int nFlags)
{
	UniqueFd file = OpenRegularFile(pszPath, nFlags | O_NOFOLLOW);
	if (file.IsOpen() || errno != ELOOP)
		return file;
	// A link: follow it only when its owner may, and only the link that
	// was judged (the same one before and after the open).
	struct stat before, after;
	if (::lstat(pszPath, &before) != 0) {
		(void)Fail("lstat");
		return file;
	}
	if (!TrustedLink(before)) {
		(void)FailWith(kCallLinkOwner, ELOOP);
		return file;
	}
	file = OpenRegularFile(pszPath, nFlags);
	if (file.IsOpen() && (::lstat(pszPath, &after) != 0 ||
	    !SameFile(before, after) || !TrustedLink(after))) {
		file.Close();
		(void)FailWith(kCallLinkOwner, ELOOP);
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
