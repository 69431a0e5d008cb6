// Putting a printer right for who may change it; access_modes.h has the
// table.
#include "access_repair.h"

#include "data_file.h"
#include "folder_entries.h"
#include "folder_removal.h"
#include "printer_leftovers.h"
#include "rcname_settle.h"

#include "bounded_read.h"
#include "printer_preset.h"
#include "failure.h"
#include "regular_file.h"
#include "settings_lock.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

constexpr uid_t kRoot = 0;

void AddChange(const std::string &path, const struct stat &before,
    const struct stat &after, SetupSteps *pSteps)
{
	const std::string was = DescribeAccess(before), now = DescribeAccess(after);
	pSteps->Add(StepKind::kAccess, path, was == now ? now : was + " -> " + now);
}

// Puts a folder's owner and old mode back after a step failed, keeping the
// failure that is reported.
void Restore(int fd, const struct stat &before)
{
	const Failure cause = LastFailure();
	const int nOwner = ::fchown(fd, before.st_uid, before.st_gid);
	const int nMode = ::fchmod(fd, before.st_mode & 07777);
	(void)nOwner;
	(void)nMode;
	(void)FailWith(cause.pszCall, cause.nErrno);
}

// Gives a folder its owner, group and mode, with a step saying what
// changed.  A folder cannot be renamed in, so it changes in place: first
// its mode loses what the new one does not give, then the owner changes,
// then the mode gains what is new.  No instant is more open than both the
// old and the new state, and a failed step puts the old state back.
// Returns 0 or -1.
int SetFolder(const std::string &path, const FileAccess &access,
    SetupSteps *pSteps)
{
	const UniqueFd fd(::open(path.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	struct stat before, after;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &before) != 0) {
		(void)Fail(fd.IsOpen() ? "fstat" : "open");
		return pSteps->Failed(StepAct::kRepair, path);
	}
	const mode_t nBoth = before.st_mode & access.nMode & 07777;
	if (::fchmod(fd.Get(), nBoth) != 0) {
		(void)Fail("fchmod");
		return pSteps->Failed(StepAct::kSetMode, path);
	}
	if (::fchown(fd.Get(), access.nUid, access.nGid) != 0) {
		(void)Fail("fchown");
		Restore(fd.Get(), before);
		return pSteps->Failed(StepAct::kGiveOwner, path);
	}
	if (::fchmod(fd.Get(), access.nMode) != 0) {
		(void)Fail("fchmod");
		Restore(fd.Get(), before);
		return pSteps->Failed(StepAct::kSetMode, path);
	}
	if (::fstat(fd.Get(), &after) != 0) {
		(void)Fail("fstat");
		return pSteps->Failed(StepAct::kReadNewAccess, path);
	}
	AddChange(path, before, after, pSteps);
	return 0;
}

// Puts the renewed file in place, with a step saying what changed.
int PutRenewed(const std::string &path, const std::string &content,
    const struct stat &before, const FileAccess &access, SetupSteps *pSteps)
{
	struct stat after;
	// The folder is synced once every file is renewed (RepairAccess()),
	// and said if it cannot be: a failed sync in here is made good there
	// (after a failure, "access" fails, and is run again).
	if (ReplaceFileDurably(path.c_str(), content, access) != 0)
		return pSteps->Failed(StepAct::kReplace, path);
	if (::lstat(path.c_str(), &after) != 0) {
		(void)Fail("lstat");
		return pSteps->Failed(StepAct::kRepair, path);
	}
	AddChange(path, before, after, pSteps);
	return 0;
}

// After a renewal failed: the old file, in place, loses whatever the new
// access does not give, so the access being taken away goes anyway.  Only
// ever narrows its mode.
void NarrowInPlace(int fd, const struct stat &before, mode_t nMode)
{
	ErrnoKeeper keep;
	const Failure cause = LastFailure();
	(void)::fchmod(fd, before.st_mode & nMode & 07777);
	(void)FailWith(cause.pszCall, cause.nErrno);
}

// Replaces a printer file with a new file of the same content and the
// given access, renamed over it: a descriptor anyone still holds on the
// old file no longer writes the printer's.  A link at the path is never
// followed, and a file with other names is not copied (another name may
// be anyone's file, whose bytes the new file would show).  Returns 0 or
// -1; when the file was made so that it cannot be copied (too large, or
// with other names), the old file is narrowed in place.
int RenewFile(const std::string &path, const FileAccess &access,
    SetupSteps *pSteps)
{
	const UniqueFd fd = OpenRegularFile(path.c_str(), O_RDONLY | O_NOFOLLOW);
	struct stat before;
	std::string content;
	if (!fd.IsOpen())
		return pSteps->Failed(StepAct::kRepair, path);
	if (::fstat(fd.Get(), &before) != 0) {
		(void)Fail("fstat");
		return pSteps->Failed(StepAct::kRepair, path);
	}
	if (before.st_nlink != 1)
		(void)FailWith("fstat (a file with other names)", EMLINK);
	else if (ReadBounded(fd.Get(), kDataFileMax, &content) == 0)
		return PutRenewed(path, content, before, access, pSteps);
	// A file made so that it cannot be copied is someone's doing, not a
	// failing disk: it must not keep what is being taken away.
	const Failure cause = LastFailure();
	if (before.st_nlink != 1 || cause.pszCall == kCallTooLarge)
		NarrowInPlace(fd.Get(), before, access.nMode);
	return pSteps->Failed(StepAct::kRepair, path);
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

// The name of a file of the printer's, in the folder of its files.
std::string NameIn(const PrinterPlace &place, const char *pszFile)
{
	return std::string(pszFile).substr(std::strlen(place.szInf) + 1);
}

// Removes the backup, lock and temporary files of the settings file that
// belong to someone who may no longer change the printer: their lock would
// hold up every writer, their temporary file could still be renamed in.
// Returns 0 or -1.
int RemoveForeignLeftovers(const PrinterPlace &place, const Access &access,
    SetupSteps *pSteps)
{
	const std::string inf = place.szInf;
	const std::string rcName = NameIn(place, place.szRc);
	const std::string funcName = NameIn(place, place.szFunc);
	const UniqueFd folder(::open(inf.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	std::vector<std::string> entries;
	if (!folder.IsOpen())
		(void)Fail("open");
	if (!folder.IsOpen() || ReadFolder(folder.Get(), &entries) != 0)
		return pSteps->Failed(StepAct::kRead, inf);
	int nStatus = 0;
	for (const std::string &entry : entries) {
		const std::string path = inf + "/" + entry;
		struct stat info;
		// The capability file's temporaries come only from a killed
		// "access": stale whoever made them.
		const bool bFuncTemporary = IsTemporaryOf(entry, funcName);
		// A preset's temporary is a leftover as the settings file's are.
		bool bPresetTemporary = false;
		if (!IsPresetEntry(entry, place.PresetPrefix(), &bPresetTemporary))
			bPresetTemporary = false;
		if (!bFuncTemporary && !IsPrinterLeftover(entry, rcName) &&
		    !bPresetTemporary)
			continue;
		errno = 0;
		if (::fstatat(folder.Get(), entry.c_str(), &info,
		    AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT) {
			(void)Fail("fstatat");
			return pSteps->Failed(StepAct::kReadOwner, path);
		}
		// A plain file of someone who may still change the printer stays;
		// anything else there (another user's, a folder, a second name of
		// some file) would hold up or steer the printer's writers.
		if (errno == ENOENT || (!bFuncTemporary && S_ISREG(info.st_mode) &&
		    info.st_nlink == 1 && MayChange(info.st_uid, access)))
			continue;
		// A folder goes whole, however deep.
		if (RemoveTree(folder.Get(), entry.c_str()) < 0) {
			nStatus = pSteps->Failed(StepAct::kRemove, path);
			continue;
		}
		pSteps->Add(StepKind::kRemoved, path);
	}
	return nStatus;
}

// The settings file and root's presets (printer_preset.h), which share
// its access, renewed under its lock, so that no setting run puts in a
// file it read before.
int RenewSettingsFile(const PrinterPlace &place, const FileAccess &access,
    SetupSteps *pSteps)
{
	SettingsLock lock;
	if (lock.Acquire(place.szRc) != 0)
		return pSteps->Failed(StepAct::kLock, place.szRc);
	int nStatus = RenewFile(place.szRc, access, pSteps);
	std::vector<std::string> presets;
	if (ListPrinterPresets(place, &presets) != 0)
		return pSteps->Failed(StepAct::kRead, place.szInf);
	for (const std::string &preset : presets) {
		char szPath[kPathSize];
		if (place.PresetFile(preset, szPath) &&
		    RenewFile(szPath, access, pSteps) != 0)
			nStatus = -1;
	}
	return nStatus;
}

bool EveryoneWrites(const std::string &path)
{
	struct stat info;
	return ::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
	    (info.st_mode & S_IWOTH) != 0;
}

} // namespace

int RepairAccess(const PrinterPlace &place, const Access &access,
    SetupSteps *pSteps)
{
	const std::string inf = place.szInf, printerDir = place.szFolder;
	// Whoever may write the printer's own folder may rename "inf" away.
	struct stat info;
	if (::lstat(printerDir.c_str(), &info) != 0) {
		(void)Fail("lstat");
		return pSteps->Failed(StepAct::kLookAt, printerDir);
	}
	int nStatus = 0;
	if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWOTH) != 0)
		nStatus = SetFolder(printerDir, {0755, AccessOwner(),
		    static_cast<gid_t>(-1)}, pSteps);
	if (nStatus == 0 && ::lstat(inf.c_str(), &info) != 0) {
		(void)Fail("lstat");
		return pSteps->Refused(StepKind::kNoPrinter, inf);
	}
	if (nStatus == 0)
		nStatus = SetFolder(inf, FolderAccess(access), pSteps);
	// Once the folder is secured, every step is taken even when one before
	// it failed: what a former member left must not keep the files open
	// to them.
	if (nStatus == 0) {
		nStatus = RemoveForeignLeftovers(place, access, pSteps);
		const int nFunc = RenewFile(place.szFunc, FuncFileAccess(access),
		    pSteps);
		const int nRc = RenewSettingsFile(place, SettingsFileAccess(access),
		    pSteps);
		const int nSlot = SettleSlot(place, pSteps);
		nStatus = nStatus | nFunc | nRc | nSlot;
	}
	// Files first (each renewal synced its own), then the folders.
	if (nStatus == 0)
		pSteps->SyncFolder(inf);
	if (nStatus == 0)
		pSteps->SyncFolder(printerDir);
	return nStatus;
}

std::vector<std::string> WritableByEveryone(const PrinterPlace &place)
{
	std::vector<std::string> paths;
	for (const char *pszPath : {place.szFolder, place.szInf, place.szFunc,
	    place.szRc}) {
		if (EveryoneWrites(pszPath))
			paths.push_back(pszPath);
	}
	return paths;
}

} // namespace qz
