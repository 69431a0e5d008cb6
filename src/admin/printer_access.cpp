// Who may change what a printer prints; printer_access.h has the table.
#include "printer_access.h"

#include "admin_report.h"
#include "file_paths.h"
#include "printer_paths.h"
#include "quoting.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzadmin {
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

std::string Describe(const struct stat &info)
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

// Gives an opened file or folder its owner, group and mode, saying what
// changed.  Returns 0 or a status, said.
int Repair(int fd, const std::string &path, uid_t nUid, gid_t nGid,
    mode_t nMode)
{
	struct stat before, after;
	if (::fstat(fd, &before) != 0)
		return Fail(1, Because(path, {"fstat", errno}));
	if (::fchown(fd, nUid, nGid) != 0)
		return Fail(1, "cannot give " + path + " its owner: " +
		    std::strerror(errno));
	if (::fchmod(fd, nMode) != 0)
		return Fail(1, "cannot set the mode of " + path + ": " +
		    std::strerror(errno));
	if (::fstat(fd, &after) != 0)
		return Fail(1, Because(path, {"fstat", errno}));
	const std::string was = Describe(before), now = Describe(after);
	if (was == now)
		std::printf("%s: %s\n", path.c_str(), now.c_str());
	else
		std::printf("%s: %s -> %s\n", path.c_str(), was.c_str(), now.c_str());
	return 0;
}

// Opens a printer file in its folder without following a link: only the
// file itself is repaired, never what a link planted there names.
int RepairFile(int fdFolder, const std::string &path, const qz::FileAccess &access)
{
	const std::string name = path.substr(path.rfind('/') + 1);
	const qz::UniqueFd fd(::openat(fdFolder, name.c_str(),
	    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
	struct stat info;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 ||
	    !S_ISREG(info.st_mode))
		return Fail(1, "cannot repair " + Printable(path) + ": " +
		    (fd.IsOpen() ? "not a regular file" : std::strerror(errno)));
	return Repair(fd.Get(), path, access.nUid, access.nGid, access.nMode);
}

bool EveryoneWrites(const std::string &path)
{
	struct stat info;
	return ::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
	    (info.st_mode & S_IWOTH) != 0;
}

} // namespace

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

mode_t FolderMode(const Access &access)
{
	return access.bGroup ? 02775 : 0755;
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

int PrepareFolder(const std::string &inf, const Access &access)
{
	for (std::size_t nSlash = inf.find('/', 1);;
	     nSlash = inf.find('/', nSlash + 1)) {
		const std::string dir = inf.substr(0, nSlash);
		if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
			return Fail(1, "cannot create " + dir + ": " +
			    std::strerror(errno));
		if (nSlash == std::string::npos)
			break;
	}
	const qz::UniqueFd fd(::open(inf.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	if (!fd.IsOpen())
		return Fail(1, "cannot open " + inf + ": " + std::strerror(errno));
	if (::fchown(fd.Get(), Owner(), Group(access)) != 0)
		return Fail(1, "cannot give " + inf + " to " + (access.bGroup ?
		    "group " + access.group : std::string("root")) + ": " +
		    std::strerror(errno));
	if (::fchmod(fd.Get(), FolderMode(access)) != 0)
		return Fail(1, "cannot set the mode of " + inf + ": " +
		    std::strerror(errno));
	return 0;
}

int SetPrinterAccess(const std::string &name, const Access &access)
{
	char szFunc[qz::kPathSize], szRc[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc))
		return Fail(1, "path too long for printer " + name);
	const std::string inf(qz::FolderOf(szFunc));
	const std::string printerDir(qz::FolderOf(inf));
	// Whoever may write the printer's own folder may rename "inf" away.
	if (EveryoneWrites(printerDir)) {
		const qz::UniqueFd top(::open(printerDir.c_str(),
		    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
		if (!top.IsOpen())
			return Fail(1, "cannot open " + printerDir + ": " +
			    std::strerror(errno));
		const int nStatus = Repair(top.Get(), printerDir, Owner(),
		    static_cast<gid_t>(-1), 0755);
		if (nStatus != 0)
			return nStatus;
	}
	const qz::UniqueFd folder(::open(inf.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	if (!folder.IsOpen())
		return Fail(1, "no such printer: " + name + " (" + inf + ": " +
		    std::strerror(errno) + ")");
	int nStatus = Repair(folder.Get(), inf, Owner(), Group(access),
	    FolderMode(access));
	if (nStatus == 0)
		nStatus = RepairFile(folder.Get(), szFunc, FuncFileAccess(access));
	if (nStatus == 0)
		nStatus = RepairFile(folder.Get(), szRc, SettingsFileAccess(access));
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
