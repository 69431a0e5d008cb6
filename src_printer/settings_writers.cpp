// Who may change a settings file, from its owner, group and mode.  The
// names come from /etc/passwd and /etc/group (account_names.h); an id
// they do not name (a directory service's) is given as its number.
#include "settings_writers.h"

#include "account_names.h"

#include "file_paths.h"
#include "regular_file.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace qz {
namespace {

// The name of nId in pszFile, or its number.
std::string NameOf(const char *pszFile, unsigned long nId)
{
	char szName[kAccountNameSize];
	return AccountName(pszFile, nId, szName) ? szName : std::to_string(nId);
}

} // namespace

bool FindSettingsWriters(const char *pszPath, SettingsWriters *pWriters)
{
	*pWriters = SettingsWriters();
	const UniqueFd fd = OpenDataFile(pszPath, O_RDONLY);
	struct stat info;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0)
		return false;
	// The lock file is made in the folder: an owner or a group that may
	// write the file but not the folder cannot take it.
	const std::string folder(FolderOf(pszPath));
	struct stat place;
	if (::stat(folder.c_str(), &place) != 0)
		return true;
	if (info.st_uid != 0 && place.st_uid == info.st_uid &&
	    (place.st_mode & S_IWUSR) != 0)
		pWriters->owner = NameOf("/etc/passwd", info.st_uid);
	if ((info.st_mode & S_IWGRP) != 0 && place.st_gid == info.st_gid &&
	    (place.st_mode & S_IWGRP) != 0)
		pWriters->group = NameOf("/etc/group", info.st_gid);
	return true;
}

} // namespace qz
