// Every user's own defaults as root sees them: the printer's entries in
// the one folder, and the folder itself.
#include "defaults_folder.h"

#include "admin_report.h"
#include "file_paths.h"
#include "folder_entries.h"
#include "printer_paths.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qzadmin {
namespace {

bool IsDigits(std::string_view text)
{
	return !text.empty() &&
	    text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "<uid>" or "<uid>.qztmp.XXXXXX": the entry's uid, and whether it is a
// temporary.  False for anything else.
bool ReadEntryName(std::string_view rest, DefaultsEntry *pEntry)
{
	const std::size_t nDot = rest.find('.');
	const std::string_view uid = rest.substr(0, nDot);
	if (!IsDigits(uid) || uid.size() > 10)
		return false;
	pEntry->bTemporary = nDot != std::string_view::npos;
	if (pEntry->bTemporary && rest.substr(nDot).compare(0,
	    sizeof qz::kTempInfix - 1, qz::kTempInfix) != 0)
		return false;
	pEntry->nUid = static_cast<uid_t>(std::strtoul(std::string(uid).c_str(),
	    nullptr, 10));
	return true;
}

} // namespace

int ListDefaults(const std::string &printer,
    std::vector<DefaultsEntry> *pEntries)
{
	const std::string folder = qz::DefaultsFolder();
	std::vector<std::string> names;
	if (ReadFolder(folder, &names) != 0)
		return FailOn(1, "cannot read", folder);
	const std::string prefix = printer + ".";
	for (const std::string &name : names) {
		DefaultsEntry entry{name, folder + "/" + name, false, 0};
		if (name.compare(0, prefix.size(), prefix) == 0 &&
		    ReadEntryName(std::string_view(name).substr(prefix.size()),
			&entry))
			pEntries->push_back(entry);
	}
	return 0;
}

int EnsureDefaultsFolder(bool *pbChanged)
{
	const std::string folder = qz::DefaultsFolder();
	*pbChanged = false;
	struct stat info;
	if (::lstat(folder.c_str(), &info) != 0) {
		if (errno != ENOENT)
			return FailOn(1, "cannot look for", folder);
		if (::mkdir(folder.c_str(), 0700) != 0)
			return FailOn(1, "cannot create", folder);
		if (::lstat(folder.c_str(), &info) != 0)
			return FailOn(1, "cannot look for", folder);
		*pbChanged = true;
	}
	if (!S_ISDIR(info.st_mode)) {
		errno = ENOTDIR;
		(void)qz::Fail("lstat");
		return FailOn(1, "cannot use", folder);
	}
	// The owner first, then the mode: never a moment where someone else's
	// folder has the sticky, open mode.
	if (info.st_uid != 0 || info.st_gid != 0) {
		if (::lchown(folder.c_str(), 0, 0) != 0)
			return FailOn(1, "cannot give root", folder);
		*pbChanged = true;
	}
	if ((info.st_mode & 07777) != kDefaultsFolderMode) {
		if (::chmod(folder.c_str(), kDefaultsFolderMode) != 0)
			return FailOn(1, "cannot set the mode of", folder);
		*pbChanged = true;
	}
	if (*pbChanged)
		SyncFolderOrWarn(std::string(qz::FolderOf(folder)));
	return 0;
}

} // namespace qzadmin
