// Every user's own defaults as root sees them: the printer's entries in
// the one folder, and the folder itself.
#include "defaults_entries.h"

#include "folder_entries.h"
#include "folder_removal.h"
#include "printer_leftovers.h"

#include "failure.h"
#include "file_paths.h"
#include "own_defaults.h"
#include "preset_name.h"
#include "printer_paths.h"
#include "settings_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace qz {
namespace {

bool IsDigits(std::string_view text)
{
	return !text.empty() &&
	    text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The uid a name gives, in its one decimal spelling ("1000", never
// "01000"), within uid_t and not (uid_t) -1; false for anything else.
bool ReadUid(std::string_view text, uid_t *pnUid)
{
	if (!IsDigits(text) || text.size() > 10 || (text[0] == '0' &&
	    text.size() > 1))
		return false;
	const unsigned long long nValue = std::strtoull(std::string(text).c_str(),
	    nullptr, 10);
	if (nValue >= static_cast<uid_t>(-1))
		return false;
	*pnUid = static_cast<uid_t>(nValue);
	return true;
}

// A preset's file after "<uid>": ".<preset>", ".<preset>.qztmp" or
// ".<preset>.qztmp.XXXXXX"; its name into the entry.  False for anything
// else.  "<uid>" is the first "."-part: a preset's name holds no ".".
bool ReadPresetName(std::string_view rest, std::size_t nDot,
    DefaultsEntry *pEntry)
{
	const std::size_t nEnd = rest.find('.', nDot + 1);
	// Without a "." after it, the preset's name runs to the end.
	const std::string_view preset = rest.substr(nDot + 1, nEnd - nDot - 1);
	if (!IsValidPresetName(preset))
		return false;
	pEntry->preset = std::string(preset);
	const std::string_view file = rest.substr(0, nEnd);
	const std::string_view suffix = nEnd == std::string_view::npos ? "" :
	    rest.substr(nEnd);
	pEntry->bTemporary = !suffix.empty();
	return !pEntry->bTemporary || suffix == kDefaultsTempSuffix ||
	    IsTemporaryOf(rest, file);
}

// "<uid>", "<uid>.qztmp" or "<uid>.qztmp.XXXXXX" (exactly as a rewrite
// names its temporary) or "<uid>.qzlock", or a preset of the uid's user
// (ReadPresetName()): the entry's uid, and whether it is a temporary or a
// lock.  False for anything else, which is no file of this printer's users
// (a printer "Office.1000.qztmp.abcdef" keeps its own).
bool ReadEntryName(std::string_view rest, DefaultsEntry *pEntry)
{
	const std::size_t nDot = rest.find('.');
	const std::string_view uid = rest.substr(0, nDot);
	if (!ReadUid(uid, &pEntry->nUid))
		return false;
	const std::string_view suffix = nDot == std::string_view::npos ? "" :
	    rest.substr(nDot);
	pEntry->bLock = suffix == kLockSuffix;
	pEntry->bTemporary = !suffix.empty() && !pEntry->bLock;
	if (!pEntry->bTemporary || suffix == kDefaultsTempSuffix ||
	    IsTemporaryOf(rest, uid))
		return true;
	return ReadPresetName(rest, nDot, pEntry);
}

// Whether a name is the defaults file of a printer other than `self` that
// exists: "Q.1000.qztmp.123456" is Q's user 1000's temporary, and also
// the file of uid 123456 for printer "Q.1000.qztmp", whose it is then.
bool IsAnotherPrintersFile(std::string_view name, std::string_view self)
{
	const std::size_t nDot = name.rfind('.');
	uid_t nUid;
	if (nDot == std::string_view::npos || name.substr(0, nDot) == self ||
	    !ReadUid(name.substr(nDot + 1), &nUid))
		return false;
	PrinterPlace other;
	struct stat info;
	return PlacePrinter(name.substr(0, nDot), &other) == 0 &&
	    ::lstat(other.szFolder, &info) == 0;
}

// A rewrite takes a moment; an hour-old temporary was left by a kill.
constexpr time_t kStaleSeconds = 3600;

// Anyone can make a folder, full of files, under a user's name: it goes
// whole, however deep, without a link in it followed.
int RemoveEntry(const DefaultsEntry &entry, SetupSteps *pSteps)
{
	if (RemoveTree(AT_FDCWD, entry.path.c_str()) < 0)
		return pSteps->Failed(StepAct::kRemove, entry.path);
	pSteps->Add(StepKind::kRemoved, entry.path);
	return 0;
}

// A user's name taken back from someone else: an empty file of the user's
// own there, which reads as no defaults and which nobody else can remove
// from the sticky folder, so the same file cannot simply be put there
// again.  Nothing for a uid that is no user's.  0, or -1 with the failure
// among the steps.
int GiveBack(const DefaultsEntry &entry, SetupSteps *pSteps)
{
	const struct passwd *pUser = ::getpwuid(entry.nUid);
	if (pUser == nullptr)
		return 0;
	const std::string user = pUser->pw_name;
	const gid_t nGid = pUser->pw_gid;
	const UniqueFd fd(::open(entry.path.c_str(), O_RDONLY | O_CREAT |
	    O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
	if (!fd.IsOpen()) {
		(void)Fail("open");
		return pSteps->Failed(StepAct::kCreate, entry.path);
	}
	pSteps->Add(StepKind::kCreated, entry.path);
	if (::fchown(fd.Get(), entry.nUid, nGid) != 0) {
		(void)Fail("fchown");
		return pSteps->Failed(StepAct::kGiveOwner, entry.path);
	}
	if (::fchmod(fd.Get(), 0644) != 0) {
		(void)Fail("fchmod");
		return pSteps->Failed(StepAct::kSetMode, entry.path);
	}
	pSteps->Add(StepKind::kAccess, entry.path, user + ", mode 0644, empty");
	return 0;
}

// A failure of the folder itself: the call, and what was being done.
bool FolderFailed(const char *pszCall, StepAct act, SetupSteps *pSteps)
{
	(void)Fail(pszCall);
	(void)pSteps->Failed(act, DefaultsFolder());
	return false;
}

// The folder made right; false with the failure among the steps.
bool MakeFolder(SetupSteps *pSteps)
{
	const std::string folder = DefaultsFolder();
	bool bChanged = false;
	struct stat info;
	if (::lstat(folder.c_str(), &info) != 0) {
		if (errno != ENOENT)
			return FolderFailed("lstat", StepAct::kLookFor, pSteps);
		if (::mkdir(folder.c_str(), 0700) != 0)
			return FolderFailed("mkdir", StepAct::kCreate, pSteps);
		if (::lstat(folder.c_str(), &info) != 0)
			return FolderFailed("lstat", StepAct::kLookFor, pSteps);
		bChanged = true;
	}
	if (!S_ISDIR(info.st_mode)) {
		errno = ENOTDIR;
		return FolderFailed("lstat", StepAct::kUse, pSteps);
	}
	// The owner first, then the mode: never a moment where someone else's
	// folder has the sticky, open mode.
	if (info.st_uid != 0 || info.st_gid != 0) {
		if (::lchown(folder.c_str(), 0, 0) != 0)
			return FolderFailed("lchown", StepAct::kGiveRoot, pSteps);
		bChanged = true;
	}
	if ((info.st_mode & 07777) != kDefaultsFolderMode) {
		if (::chmod(folder.c_str(), kDefaultsFolderMode) != 0)
			return FolderFailed("chmod", StepAct::kSetMode, pSteps);
		bChanged = true;
	}
	if (bChanged) {
		char szMode[16];
		std::snprintf(szMode, sizeof szMode, "%04o",
		    static_cast<unsigned>(kDefaultsFolderMode));
		pSteps->SyncFolder(std::string(FolderOf(folder)));
		pSteps->Add(StepKind::kAccess, folder, std::string("root, mode ") +
		    szMode);
	}
	return true;
}

} // namespace

EntryKind KindOf(const DefaultsEntry &entry, const struct stat &info)
{
	const std::string_view name = entry.name;
	constexpr std::string_view kFixedTemp = kDefaultsTempSuffix;
	const bool bFixedTemp = name.size() > kFixedTemp.size() &&
	    name.substr(name.size() - kFixedTemp.size()) == kFixedTemp;
	// Someone else at the temporary's one name holds no user up, but is
	// not theirs to keep.
	if (bFixedTemp && info.st_uid != entry.nUid)
		return EntryKind::kTakeover;
	if (entry.bTemporary)
		return EntryKind::kTemporary;
	if (entry.bLock)
		return EntryKind::kLock;
	if (!S_ISREG(info.st_mode) || info.st_uid != entry.nUid ||
	    info.st_nlink != 1)
		return EntryKind::kTakeover;
	const struct passwd *pUser = ::getpwuid(entry.nUid);
	if (pUser == nullptr)
		return EntryKind::kGoneUser;
	const std::string current = pUser->pw_name;
	const std::string recorded = ReadRecordedUser(entry.path.c_str());
	return recorded.empty() || recorded == current ? EntryKind::kOwn :
	    EntryKind::kOtherUser;
}

int TidyDefaults(const PrinterPlace &place, bool bPrune, SetupSteps *pSteps)
{
	std::vector<DefaultsEntry> entries;
	if (EnsureDefaultsFolder(pSteps) != 0 ||
	    ListDefaults(place, &entries, pSteps) != 0)
		return -1;
	int nStatus = 0;
	bool bChanged = false;
	for (const DefaultsEntry &entry : entries) {
		struct stat info;
		if (::lstat(entry.path.c_str(), &info) != 0)
			continue;
		const EntryKind kind = KindOf(entry, info);
		const bool bLeftover = kind == EntryKind::kGoneUser ||
		    kind == EntryKind::kOtherUser;
		const bool bStale = kind == EntryKind::kTemporary &&
		    info.st_mtime + kStaleSeconds < std::time(nullptr);
		if (kind == EntryKind::kGoneUser && !bPrune)
			pSteps->Add(StepKind::kGoneUser, entry.path,
			    std::to_string(entry.nUid));
		if (kind == EntryKind::kOtherUser && !bPrune)
			pSteps->Add(StepKind::kOtherUser, entry.path,
			    ReadRecordedUser(entry.path.c_str()));
		const bool bRemove = kind == EntryKind::kTakeover ||
		    kind == EntryKind::kLock || bStale || (bLeftover && bPrune);
		if (!bRemove)
			continue;
		if (RemoveEntry(entry, pSteps) != 0) {
			nStatus = -1;
			continue;
		}
		bChanged = true;
		if (kind == EntryKind::kTakeover && !entry.bTemporary &&
		    !entry.bLock && GiveBack(entry, pSteps) != 0)
			nStatus = -1;
	}
	if (bChanged)
		pSteps->SyncFolder(DefaultsFolder());
	return nStatus;
}

int PurgeDefaults(const PrinterPlace &place, SetupSteps *pSteps)
{
	std::vector<DefaultsEntry> entries;
	int nStatus = ListDefaults(place, &entries, pSteps);
	for (const DefaultsEntry &entry : entries) {
		struct stat info;
		if (::lstat(entry.path.c_str(), &info) == 0 &&
		    RemoveEntry(entry, pSteps) != 0)
			nStatus = -1;
	}
	if (!entries.empty())
		pSteps->SyncFolder(DefaultsFolder());
	return nStatus;
}

int ListDefaults(const PrinterPlace &place,
    std::vector<DefaultsEntry> *pEntries, SetupSteps *pSteps)
{
	const std::string folder = DefaultsFolder();
	std::vector<std::string> names;
	if (ReadFolder(folder, &names) != 0)
		return pSteps->Failed(StepAct::kRead, folder);
	const std::string prefix = place.DefaultsPrefix();
	for (const std::string &name : names) {
		DefaultsEntry entry{name, folder + "/" + name, false, false, 0, ""};
		if (name.compare(0, prefix.size(), prefix) == 0 &&
		    ReadEntryName(std::string_view(name).substr(prefix.size()),
			&entry) && !IsAnotherPrintersFile(name, place.szName))
			pEntries->push_back(entry);
	}
	return 0;
}

int EnsureDefaultsFolder(SetupSteps *pSteps)
{
	return MakeFolder(pSteps) ? 0 : -1;
}

} // namespace qz
