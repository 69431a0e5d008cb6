// The owners and modes of a printer's files; access_modes.h has the table.
#include "access_modes.h"

#include <cstdio>
#include <grp.h>
#include <unistd.h>

namespace qz {
namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kKeepOwner = static_cast<uid_t>(-1);

gid_t Group(const Access &access)
{
	if (access.bGroup)
		return access.nGid;
	return ::geteuid() == 0 ? 0 : static_cast<gid_t>(-1);
}

} // namespace

uid_t AccessOwner()
{
	return ::geteuid() == 0 ? kRoot : kKeepOwner;
}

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

FileAccess FolderAccess(const Access &access)
{
	return {static_cast<mode_t>(access.bGroup ? 02775 : 0755), AccessOwner(),
	    Group(access)};
}

FileAccess FuncFileAccess(const Access &access)
{
	return {0644, AccessOwner(), Group(access)};
}

FileAccess SettingsFileAccess(const Access &access)
{
	return {static_cast<mode_t>(access.bGroup ? 0664 : 0644), AccessOwner(),
	    Group(access)};
}

FileAccess RcnameFileAccess()
{
	return {0777, AccessOwner(), Group(Access())};
}

} // namespace qz
