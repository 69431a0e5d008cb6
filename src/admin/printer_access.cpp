// Who may change what a printer prints; printer_access.h has the table.
#include "printer_access.h"

#include "admin_files.h"
#include "admin_report.h"
#include "folder_entries.h"
#include "printer_leftovers.h"
#include "rcname_slot.h"

#include "bounded_read.h"
#include "failure.h"
#include "file_paths.h"
#include "printer_paths.h"
#include "quoting.h"
#include "regular_file.h"
#include "settings_lock.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzadmin {

using qz::Escaped;
using qz::Quoted;
namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kKeepOwner = static_cast<uid_t>(-1);

// Files are given to root only by root; anyone else (a test, a user trying
// the command on a printer of their own) keeps owning them.
uid_t Owner()
{
	return ::geteuid() == 0 ? kRoot : kKeepOwner;
}

gid_t Group(const Access &access)
{
	if (access.bGroup)
		return access.nGid;
	return ::geteuid() == 0 ? 0 : static_cast<gid_t>(-1);
}

void SayChange(const std::string &path, const struct stat &before,
    const struct stat &after)
{
	const std::string was = DescribeAccess(before), now = DescribeAccess(after);
	if (was == now)
		std::printf("%s: %s\n", Escaped(path).c_str(), now.c_str());
	else
		std::printf("%s: %s -> %s\n", Escaped(path).c_str(), was.c_str(),
		    now.c_str());
}

// Puts a folder's owner and old mode back after a step failed, keeping the
// failure that is reported.
void Restore(int fd, const struct stat &before)
{
	const qz::Failure cause = qz::LastFailure();
	const int nOwner = ::fchown(fd, before.st_uid, before.st_gid);
	const int nMode = ::fchmod(fd, before.st_mode & 07777);
	(void)nOwner;
	(void)nMode;
	(void)qz::FailWith(cause.pszCall, cause.nErrno);
}

// Gives a folder its owner, group and mode, saying what changed.  A folder
// cannot be renamed in, so it changes in place: first its mode loses what
// the new one does not give, then the owner changes, then the mode gains
// what is new.  No instant is more open than both the old and the new
// state, and a failed step puts the old state back.  Returns 0 or a
// status, said.
int SetFolder(const std::string &path, uid_t nUid, gid_t nGid, mode_t nMode)
{
	const qz::UniqueFd fd(::open(path.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	struct stat before, after;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &before) != 0) {
		(void)qz::Fail(fd.IsOpen() ? "fstat" : "open");
		return FailOn(1, "cannot repair", path);
	}
	const mode_t nBoth = before.st_mode & nMode & 07777;
	if (::fchmod(fd.Get(), nBoth) != 0) {
		(void)qz::Fail("fchmod");
		return FailOn(1, "cannot set the mode of", path);
	}
	if (::fchown(fd.Get(), nUid, nGid) != 0) {
		(void)qz::Fail("fchown");
		Restore(fd.Get(), before);
		return FailOn(1, "cannot give an owner to", path);
	}
	if (::fchmod(fd.Get(), nMode) != 0) {
		(void)qz::Fail("fchmod");
		Restore(fd.Get(), before);
		return FailOn(1, "cannot set the mode of", path);
	}
	if (::fstat(fd.Get(), &after) != 0) {
		(void)qz::Fail("fstat");
		return FailOn(1, "cannot read the new owner and mode of", path);
	}
	SayChange(path, before, after);
	return 0;
}

// Puts the renewed file in place, saying what changed.
int PutRenewed(const std::string &path, const std::string &content,
    const struct stat &before, const qz::FileAccess &access)
{
	struct stat after;
	if (qz::ReplaceFileDurably(path.c_str(), content, access) != 0)
		return FailOn(1, "cannot replace", path);
	if (::lstat(path.c_str(), &after) != 0) {
		(void)qz::Fail("lstat");
		return FailOn(1, "cannot repair", path);
	}
	SayChange(path, before, after);
	return 0;
}

// After a renewal failed: the old file, in place, loses whatever the new
// access does not give, so the access being taken away goes anyway.  Only
// ever narrows its mode.
void NarrowInPlace(int fd, const struct stat &before, mode_t nMode)
{
	qz::ErrnoKeeper keep;
	const qz::Failure cause = qz::LastFailure();
	(void)::fchmod(fd, before.st_mode & nMode & 07777);
	(void)qz::FailWith(cause.pszCall, cause.nErrno);
}

// Replaces a printer file with a new file of the same content and the
// given access, renamed over it: a descriptor anyone still holds on the
// old file no longer writes the printer's.  A link at the path is never
// followed, and a file with other names is not copied (another name may
// be anyone's file, whose bytes the new file would show).  Returns 0 or a
// status, said; when the file was made so that it cannot be copied (too
// large, or with other names), the old file is narrowed in place.
int RenewFile(const std::string &path, const qz::FileAccess &access)
{
	const qz::UniqueFd fd = qz::OpenRegularFile(path.c_str(),
	    O_RDONLY | O_NOFOLLOW);
	struct stat before;
	std::string content;
	if (!fd.IsOpen())
		return FailOn(1, "cannot repair", path);
	if (::fstat(fd.Get(), &before) != 0) {
		(void)qz::Fail("fstat");
		return FailOn(1, "cannot repair", path);
	}
	if (before.st_nlink != 1)
		(void)qz::FailWith("fstat (a file with other names)", EMLINK);
	else if (qz::ReadBounded(fd.Get(), kDataFileMax, &content) == 0)
		return PutRenewed(path, content, before, access);
	// A file made so that it cannot be copied is someone's doing, not a
	// failing disk: it must not keep what is being taken away.
	const qz::Failure cause = qz::LastFailure();
	if (before.st_nlink != 1 || cause.pszCall == qz::kCallTooLarge)
		NarrowInPlace(fd.Get(), before, access.nMode);
	return FailOn(1, "cannot repair", path);
}

// Whether a leftover's owner may still change the printer.
bool MayChange(uid_t nUid, const Access &access)
{
	if (nUid == kRoot || nUid == ::geteuid())
		return true;
	if (!access.bGroup)
		return false;
	const passwd *pUser = ::getpwuid(nUid);
	if (pUser == nullptr)
		return false;
	if (pUser->pw_gid == access.nGid)
		return true;
	const group *pGroup = ::getgrgid(access.nGid);
	for (char **ppszMember = pGroup != nullptr ? pGroup->gr_mem : nullptr;
	     ppszMember != nullptr && *ppszMember != nullptr; ++ppszMember) {
		if (std::strcmp(*ppszMember, pUser->pw_name) == 0)
			return true;
	}
	return false;
}

// Removes the backup, lock and temporary files of the settings file that
// belong to someone who may no longer change the printer: their lock would
// hold up every writer, their temporary file could still be renamed in.
// Returns 0 or a status, said.
int RemoveForeignLeftovers(const std::string &inf, const std::string &rcName,
    const std::string &funcName, const Access &access)
{
	const qz::UniqueFd folder(::open(inf.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	std::vector<std::string> entries;
	if (!folder.IsOpen())
		(void)qz::Fail("open");
	if (!folder.IsOpen() || ReadFolder(folder.Get(), &entries) != 0)
		return FailOn(1, "cannot read", inf);
	int nStatus = 0;
	for (const std::string &entry : entries) {
		const std::string path = inf + "/" + entry;
		struct stat info;
		// The capability file's temporaries come only from a killed
		// "access": stale whoever made them.
		const bool bFuncTemporary = IsTemporaryOf(entry, funcName);
		if (!bFuncTemporary && !IsPrinterLeftover(entry, rcName))
			continue;
		errno = 0;
		if (::fstatat(folder.Get(), entry.c_str(), &info,
		    AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT) {
			(void)qz::Fail("fstatat");
			return FailOn(1, "cannot read the owner of", path);
		}
		// A plain file of someone who may still change the printer stays;
		// anything else there (another user's, a folder, a second name of
		// some file) would hold up or steer the printer's writers.
		if (errno == ENOENT || (!bFuncTemporary && S_ISREG(info.st_mode) &&
		    info.st_nlink == 1 && MayChange(info.st_uid, access)))
			continue;
		const int nFlags = S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0;
		if (::unlinkat(folder.Get(), entry.c_str(), nFlags) != 0 &&
		    errno != ENOENT) {
			(void)qz::Fail(nFlags != 0 ? "rmdir" : "unlink");
			nStatus = FailOn(1, "cannot remove", path);
			continue;
		}
		std::printf("removed %s\n", Escaped(path).c_str());
	}
	return nStatus;
}

// The settings file renewed under its lock, so that no setting run puts in
// a file it read before.
int RenewSettingsFile(const std::string &path, const qz::FileAccess &access)
{
	qz::SettingsLock lock;
	if (lock.Acquire(path.c_str()) != 0)
		return FailOn(1, "cannot lock", path);
	return RenewFile(path, access);
}

bool EveryoneWrites(const std::string &path)
{
	struct stat info;
	return ::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
	    (info.st_mode & S_IWOTH) != 0;
}

} // namespace

std::string DescribeAccess(const struct stat &info)
{
	char szText[64];
	const group *pGroup = ::getgrgid(info.st_gid);
	std::snprintf(szText, sizeof szText, "%04o uid %u group %s",
	    static_cast<unsigned>(info.st_mode & 07777),
	    static_cast<unsigned>(info.st_uid),
	    pGroup != nullptr ? pGroup->gr_name :
	    std::to_string(info.st_gid).c_str());
	return szText;
}

int FindAccess(bool bGroup, const std::string &group, Access *pAccess)
{
	*pAccess = Access();
	if (!bGroup)
		return 0;
	const struct group *pGroup = ::getgrnam(group.c_str());
	if (pGroup == nullptr)
		return Fail(kStatusUsage, "no such group: " + Quoted(group));
	pAccess->bGroup = true;
	pAccess->nGid = pGroup->gr_gid;
	pAccess->group = group;
	return 0;
}

qz::FileAccess FolderAccess(const Access &access)
{
	return {static_cast<mode_t>(access.bGroup ? 02775 : 0755), Owner(),
	    Group(access)};
}

qz::FileAccess FuncFileAccess(const Access &access)
{
	return {0644, Owner(), Group(access)};
}

qz::FileAccess SettingsFileAccess(const Access &access)
{
	return {static_cast<mode_t>(access.bGroup ? 0664 : 0644), Owner(),
	    Group(access)};
}

qz::FileAccess RcnameFileAccess()
{
	return {0777, Owner(), Group(Access())};
}

int SetPrinterAccess(const std::string &name, const Access &access)
{
	char szFunc[qz::kPathSize], szRc[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc))
		return Fail(1, "path too long for printer " + name);
	const std::string inf(qz::FolderOf(szFunc));
	const std::string printerDir(qz::FolderOf(inf));
	const std::string rc = szRc;
	// Whoever may write the printer's own folder may rename "inf" away.
	struct stat info;
	if (::lstat(printerDir.c_str(), &info) != 0) {
		(void)qz::Fail("lstat");
		return FailOn(1, "cannot look at", printerDir);
	}
	int nStatus = 0;
	if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWOTH) != 0)
		nStatus = SetFolder(printerDir, Owner(), static_cast<gid_t>(-1),
		    0755);
	if (nStatus == 0 && ::lstat(inf.c_str(), &info) != 0) {
		(void)qz::Fail("lstat");
		return Fail(1, "no such printer: " + name + " (" +
		    Because(Escaped(inf), qz::LastFailure()) + ")");
	}
	if (nStatus == 0) {
		const qz::FileAccess folder = FolderAccess(access);
		nStatus = SetFolder(inf, folder.nUid, folder.nGid, folder.nMode);
	}
	// Once the folder is secured, every step is taken even when one before
	// it failed: what a former member left must not keep the files open
	// to them.
	if (nStatus == 0) {
		const std::string funcName = std::string(szFunc).substr(
		    inf.size() + 1);
		nStatus = RemoveForeignLeftovers(inf, rc.substr(inf.size() + 1),
		    funcName, access);
		const int nFunc = RenewFile(szFunc, FuncFileAccess(access));
		const int nRc = RenewSettingsFile(rc, SettingsFileAccess(access));
		const int nSlot = SettleSlot(name);
		nStatus = nStatus != 0 ? nStatus : nFunc != 0 ? nFunc :
		    nRc != 0 ? nRc : nSlot;
	}
	// Files first (each renewal synced its own), then the folders.
	if (nStatus == 0)
		SyncFolderOrWarn(inf);
	if (nStatus == 0)
		SyncFolderOrWarn(printerDir);
	return nStatus;
}

std::vector<std::string> WritableByEveryone(const std::string &name)
{
	std::vector<std::string> paths;
	char szFunc[qz::kPathSize], szRc[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc))
		return paths;
	const std::string inf(qz::FolderOf(szFunc));
	for (const std::string &path : {std::string(qz::FolderOf(inf)), inf,
	    std::string(szFunc), std::string(szRc)}) {
		if (EveryoneWrites(path))
			paths.push_back(path);
	}
	return paths;
}

} // namespace qzadmin
