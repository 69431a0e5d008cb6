// Who may change a settings file, from its owner, group and mode.
//
// The names come from /etc/passwd and /etc/group, read here, not through
// getpwuid() and getgrgid(): the tool resolves every C library function it
// names as it starts, on every run, and those two would cost each setting
// run more than this line, which only a refused user ever sees, is worth.
// An id these files do not name (a directory service's) is given as its
// number.
#include "settings_writers.h"

#include "bounded_read.h"
#include "file_paths.h"
#include "regular_file.h"

#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace qz {
namespace {

// Far above any account file a print host has.
constexpr std::size_t kAccountFileMax = 16u << 20;

// The first field of the line of pszFile whose third field is nId
// ("name:password:id:..."), or the number.
std::string NameOf(const char *pszFile, unsigned long nId)
{
	char szId[24];
	std::snprintf(szId, sizeof szId, "%lu", nId);
	const std::string_view id = szId;
	std::string text;
	const UniqueFd fd = OpenRegularFile(pszFile, O_RDONLY);
	if (!fd.IsOpen() || ReadBounded(fd.Get(), kAccountFileMax, &text) != 0)
		return szId;
	std::string_view rest(text);
	while (!rest.empty()) {
		const std::size_t nEnd = rest.find('\n');
		const std::string_view line = rest.substr(0, nEnd);
		rest.remove_prefix(nEnd == std::string_view::npos ? rest.size() :
		    nEnd + 1);
		const std::size_t nName = line.find(':');
		const std::size_t nIdAt = nName == std::string_view::npos ?
		    nName : line.find(':', nName + 1);
		if (nIdAt == std::string_view::npos || nName == 0)
			continue;
		const std::string_view field = line.substr(nIdAt + 1,
		    line.find(':', nIdAt + 1) - nIdAt - 1);
		if (field == id)
			return std::string(line.substr(0, nName));
	}
	return szId;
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
