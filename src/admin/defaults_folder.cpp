// Every user's own defaults as root sees them: the printer's entries in
// the one folder, and the folder itself.
#include "defaults_folder.h"

#include "admin_report.h"
#include "job_source.h"
#include "printer_leftovers.h"
#include "quoting.h"
#include "unique_fd.h"
#include "settings_lock.h"
#include "file_paths.h"
#include "folder_entries.h"
#include "printer_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qzadmin {

using qz::DefaultsText;
using qz::Escaped;
using qz::JobSource;
using qz::Printable;
using qz::UserName;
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

// "<uid>", "<uid>.qztmp.XXXXXX" (exactly as a rewrite names its
// temporary) or "<uid>.qzlock": the entry's uid, and whether it is a
// temporary or a lock.  False for anything else, which is no file of this
// printer's users (a printer "Office.1000.qztmp.abcdef" keeps its own).
bool ReadEntryName(std::string_view rest, DefaultsEntry *pEntry)
{
	const std::size_t nDot = rest.find('.');
	const std::string_view uid = rest.substr(0, nDot);
	if (!ReadUid(uid, &pEntry->nUid))
		return false;
	const std::string_view suffix = nDot == std::string_view::npos ? "" :
	    rest.substr(nDot);
	pEntry->bLock = suffix == qz::kLockSuffix;
	pEntry->bTemporary = !suffix.empty() && !pEntry->bLock;
	return !pEntry->bTemporary || IsTemporaryOf(rest, uid);
}

// A rewrite takes a moment; an hour-old temporary was left by a kill.
constexpr time_t kStaleSeconds = 3600;

// Anyone can make a folder, full of files, under a user's name; taking it
// away must neither follow a link nor leave part of it.  How deep one is
// taken apart at most.
constexpr int kRemoveDepth = 16;

// Removes `name` in the open folder fdParent, a folder with all it holds,
// each level opened from the one above without following a link, so
// nothing swapped in meanwhile leads elsewhere.  0, or -1 with the
// failure recorded.
int RemoveAt(int fdParent, const char *pszName, int nDepth)
{
	if (::unlinkat(fdParent, pszName, 0) == 0 || errno == ENOENT)
		return 0;
	if (errno != EISDIR && errno != EPERM)
		return qz::Fail("unlink");
	if (nDepth == 0)
		return qz::FailWith("unlinkat (folders nested too deep)", ELOOP);
	const qz::UniqueFd fd(::openat(fdParent, pszName, O_RDONLY | O_DIRECTORY |
	    O_NOFOLLOW | O_CLOEXEC));
	std::vector<std::string> entries;
	if (!fd.IsOpen())
		return qz::Fail("openat");
	if (ReadFolder(fd.Get(), &entries) != 0)
		return -1;
	for (const std::string &entry : entries) {
		if (RemoveAt(fd.Get(), entry.c_str(), nDepth - 1) != 0)
			return -1;
	}
	if (::unlinkat(fdParent, pszName, AT_REMOVEDIR) != 0 && errno != ENOENT)
		return qz::Fail("rmdir");
	return 0;
}

int RemoveEntry(const DefaultsEntry &entry)
{
	if (RemoveAt(AT_FDCWD, entry.path.c_str(), kRemoveDepth) != 0)
		return FailOn(1, "cannot remove", entry.path);
	std::printf("removed %s\n", Escaped(entry.path).c_str());
	return 0;
}

} // namespace

EntryKind KindOf(const DefaultsEntry &entry, const struct stat &info)
{
	if (entry.bTemporary)
		return EntryKind::kTemporary;
	// A lock of anyone but the user and root holds the user up.
	if (entry.bLock)
		return S_ISREG(info.st_mode) && info.st_nlink == 1 &&
		    (info.st_uid == entry.nUid || info.st_uid == 0) ?
		    EntryKind::kLock : EntryKind::kTakeover;
	if (!S_ISREG(info.st_mode) || info.st_uid != entry.nUid ||
	    info.st_nlink != 1)
		return EntryKind::kTakeover;
	return ::getpwuid(entry.nUid) == nullptr ? EntryKind::kGoneUser :
	    EntryKind::kOwn;
}

std::string TakeoverText(const DefaultsEntry &entry, const struct stat &info)
{
	const std::string user = UserName(entry.nUid);
	if (!S_ISREG(info.st_mode))
		return Escaped(entry.path) + " is not a regular file: " +
		    Printable(user) + "'s own defaults cannot be set";
	if (info.st_uid != entry.nUid)
		return Escaped(entry.path) + " belongs to " +
		    Printable(UserName(info.st_uid)) + ", not to " + Printable(user) +
		    ": it blocks " + Printable(user) + "'s own defaults";
	return Escaped(entry.path) + " has another name (a hard link): it is "
	    "not read as " + Printable(user) + "'s own defaults";
}

int SurveyDefaults(const std::string &printer, qz::FilterUser *pReader,
    std::vector<std::string> *pUsers, std::vector<std::string> *pBlocked)
{
	std::vector<DefaultsEntry> entries;
	if (ListDefaults(printer, &entries) != 0)
		return 1;
	for (const DefaultsEntry &entry : entries) {
		struct stat info;
		if (::lstat(entry.path.c_str(), &info) != 0)
			continue;
		const EntryKind kind = KindOf(entry, info);
		if (kind == EntryKind::kTakeover)
			pBlocked->push_back(TakeoverText(entry, info) +
			    " (\"qzprintconf-admin access " + printer + "\" clears it)");
		if (kind != EntryKind::kOwn)
			continue;
		// Listed only when their jobs read it, as a job judges it.
		JobSource source;
		source.user = UserName(entry.nUid);
		source.printer = printer;
		qz::PrinterPlace place;
		(void)qz::PlacePrinter(printer, &place);
		qz::ReadOwnDefaults(place, g_RcInfo, entry.nUid, pReader,
		    &source.defaults);
		if (source.defaults.state == qz::DefaultsState::kFilterCannot)
			source.filterUser = pReader->Name();
		if (source.defaults.IsRead())
			pUsers->push_back(source.user);
		else
			pBlocked->push_back(Printable(source.user) + "'s own defaults "
			    "are not read: " + DefaultsText(source));
	}
	return 0;
}

int TidyDefaults(const std::string &printer, bool bPrune)
{
	std::vector<DefaultsEntry> entries;
	int nStatus = EnsureDefaultsFolder();
	if (nStatus == 0)
		nStatus = ListDefaults(printer, &entries);
	if (nStatus != 0)
		return nStatus;
	bool bRemoved = false;
	for (const DefaultsEntry &entry : entries) {
		struct stat info;
		if (::lstat(entry.path.c_str(), &info) != 0)
			continue;
		const EntryKind kind = KindOf(entry, info);
		const bool bStale = kind == EntryKind::kTemporary &&
		    info.st_mtime + kStaleSeconds < std::time(nullptr);
		if (kind == EntryKind::kGoneUser && !bPrune)
			std::printf("%s belongs to uid %lu, who is no user of this host "
			    "(--prune removes it)\n", Escaped(entry.path).c_str(),
			    static_cast<unsigned long>(entry.nUid));
		const bool bRemove = kind == EntryKind::kTakeover || bStale ||
		    (kind == EntryKind::kGoneUser && bPrune);
		if (!bRemove)
			continue;
		if (RemoveEntry(entry) != 0)
			nStatus = 1;
		else
			bRemoved = true;
	}
	if (bRemoved)
		SyncFolderOrWarn(qz::DefaultsFolder());
	return nStatus;
}

int PurgeDefaults(const std::string &printer)
{
	std::vector<DefaultsEntry> entries;
	int nStatus = ListDefaults(printer, &entries);
	for (const DefaultsEntry &entry : entries) {
		struct stat info;
		if (::lstat(entry.path.c_str(), &info) == 0 &&
		    RemoveEntry(entry) != 0)
			nStatus = 1;
	}
	if (!entries.empty())
		SyncFolderOrWarn(qz::DefaultsFolder());
	return nStatus;
}

int ListDefaults(const std::string &printer,
    std::vector<DefaultsEntry> *pEntries)
{
	const std::string folder = qz::DefaultsFolder();
	std::vector<std::string> names;
	if (ReadFolder(folder, &names) != 0)
		return FailOn(1, "cannot read", folder);
	const std::string prefix = printer + ".";
	for (const std::string &name : names) {
		DefaultsEntry entry{name, folder + "/" + name, false, false, 0};
		if (name.compare(0, prefix.size(), prefix) == 0 &&
		    ReadEntryName(std::string_view(name).substr(prefix.size()),
			&entry))
			pEntries->push_back(entry);
	}
	return 0;
}

namespace {

// The folder made right; false with *pWhy saying what failed, and why.
bool MakeFolder(std::string *pWhy)
{
	const std::string folder = qz::DefaultsFolder();
	const auto Failed = [&](const char *pszCall, const char *pszDoing) {
		(void)qz::Fail(pszCall);
		*pWhy = FileFailure(pszDoing, folder);
		return false;
	};
	bool bChanged = false;
	struct stat info;
	if (::lstat(folder.c_str(), &info) != 0) {
		if (errno != ENOENT)
			return Failed("lstat", "cannot look for");
		if (::mkdir(folder.c_str(), 0700) != 0)
			return Failed("mkdir", "cannot create");
		if (::lstat(folder.c_str(), &info) != 0)
			return Failed("lstat", "cannot look for");
		bChanged = true;
	}
	if (!S_ISDIR(info.st_mode)) {
		errno = ENOTDIR;
		return Failed("lstat", "cannot use");
	}
	// The owner first, then the mode: never a moment where someone else's
	// folder has the sticky, open mode.
	if (info.st_uid != 0 || info.st_gid != 0) {
		if (::lchown(folder.c_str(), 0, 0) != 0)
			return Failed("lchown", "cannot give root");
		bChanged = true;
	}
	if ((info.st_mode & 07777) != kDefaultsFolderMode) {
		if (::chmod(folder.c_str(), kDefaultsFolderMode) != 0)
			return Failed("chmod", "cannot set the mode of");
		bChanged = true;
	}
	if (bChanged) {
		SyncFolderOrWarn(std::string(qz::FolderOf(folder)));
		std::printf("%s: root, mode %04o\n", Escaped(folder).c_str(),
		    static_cast<unsigned>(kDefaultsFolderMode));
	}
	return true;
}

} // namespace

int EnsureDefaultsFolder()
{
	std::string why;
	return MakeFolder(&why) ? 0 : Fail(1, why);
}

void EnsureDefaultsFolderOrWarn(const std::string &printer)
{
	std::string why;
	if (!MakeFolder(&why))
		Warn(why + ": its users cannot keep their own defaults until "
		    "\"qzprintconf-admin access " + printer + "\" makes it");
}

} // namespace qzadmin
