// Who may change a settings file, from its owner, group and mode.
#include "settings_writers.h"

#include "file_paths.h"
#include "regular_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace qz {
namespace {

std::string UserName(uid_t nUid)
{
	const struct passwd *pUser = ::getpwuid(nUid);
	return pUser != nullptr ? pUser->pw_name : std::to_string(nUid);
}

std::string GroupName(gid_t nGid)
{
	const struct group *pGroup = ::getgrgid(nGid);
	return pGroup != nullptr ? pGroup->gr_name : std::to_string(nGid);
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
		pWriters->owner = UserName(info.st_uid);
	if ((info.st_mode & S_IWGRP) != 0 && place.st_gid == info.st_gid &&
	    (place.st_mode & S_IWGRP) != 0)
		pWriters->group = GroupName(info.st_gid);
	return true;
}

} // namespace qz
