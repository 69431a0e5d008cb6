// The print filter's user (filter_user.h): read from lpd's configuration,
// and the kernel's permission rule (acl_rule.h) applied for that user to a
// path's folders and its file.
#include "filter_user.h"

#include "acl_rule.h"
#include "bounded_read.h"
#include "printer_paths.h"
#include "regular_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>

namespace qz {
namespace {

// The access ACL as the kernel keeps it.
constexpr const char kAclAttribute[] = "system.posix_acl_access";

// lpd's own default.
constexpr const char kDefaultUser[] = "daemon";
// An lpd configuration is a few KiB of comments.
constexpr std::size_t kLpdConfMax = 256 * 1024;

std::string_view Trimmed(std::string_view text)
{
	const std::size_t nFirst = text.find_first_not_of(" \t\r");
	if (nFirst == std::string_view::npos)
		return {};
	const std::size_t nLast = text.find_last_not_of(" \t\r");
	return text.substr(nFirst, nLast - nFirst + 1);
}

// The value of "key=value", "key = value" or "key value" in lpd's
// configuration, or "".
std::string ConfValue(std::string_view conf, std::string_view key)
{
	std::string value;
	while (!conf.empty()) {
		const std::size_t nEnd = conf.find('\n');
		const std::string_view line = Trimmed(conf.substr(0, nEnd));
		conf.remove_prefix(nEnd == std::string_view::npos ? conf.size() :
		    nEnd + 1);
		if (line.size() <= key.size() || line.compare(0, key.size(), key))
			continue;
		std::string_view rest = line.substr(key.size());
		if (rest[0] != '=' && rest[0] != ' ' && rest[0] != '\t')
			continue;
		rest = Trimmed(rest);
		if (!rest.empty() && rest[0] == '=')
			rest = Trimmed(rest.substr(1));
		value = std::string(rest);
	}
	return value;  // the last one given counts
}

// A user or group number as written: decimal, within its type, not the
// (uid_t) -1 that means none.
bool ReadId(const std::string &text, unsigned long *pnId)
{
	if (text.empty() || text.size() > 10 ||
	    text.find_first_not_of("0123456789") != std::string::npos)
		return false;
	const unsigned long long nValue = std::strtoull(text.c_str(), nullptr,
	    10);
	if (nValue >= static_cast<uid_t>(-1))
		return false;
	*pnId = static_cast<unsigned long>(nValue);
	return true;
}

// A user or group given by name or number.
bool FindUser(const std::string &name, uid_t *pUid, gid_t *pGid)
{
	const struct passwd *pUser = ::getpwnam(name.c_str());
	unsigned long nId = 0;
	if (pUser == nullptr && ReadId(name, &nId))
		pUser = ::getpwuid(static_cast<uid_t>(nId));
	if (pUser == nullptr)
		return false;
	*pUid = pUser->pw_uid;
	*pGid = pUser->pw_gid;
	return true;
}

bool FindGroup(const std::string &name, gid_t *pGid)
{
	const struct group *pGroup = ::getgrnam(name.c_str());
	unsigned long nId = 0;
	if (pGroup == nullptr && ReadId(name, &nId))
		pGroup = ::getgrgid(static_cast<gid_t>(nId));
	if (pGroup == nullptr)
		return false;
	*pGid = pGroup->gr_gid;
	return true;
}

std::string ReadLpdConf()
{
	std::string text;
	const UniqueFd fd = OpenRegularFile(LpdConfPath(), O_RDONLY);
	if (!fd.IsOpen() || ReadBounded(fd.Get(), kLpdConfMax, &text) != 0)
		text.clear();
	return text;
}

} // namespace

FilterUser::FilterUser(const char *pszName)
    : name_(pszName != nullptr ? pszName : "")
{
}

void FilterUser::Resolve()
{
	if (bResolved_)
		return;
	bResolved_ = true;
	std::string group;
	if (name_.empty()) {
		const std::string conf = ReadLpdConf();
		name_ = ConfValue(conf, "user");
		group = ConfValue(conf, "group");
		if (name_.empty())
			name_ = kDefaultUser;
	}
	bExists_ = FindUser(name_, &nUid_, &nGid_);
	bGroup_ = !group.empty() && FindGroup(group, &nGroupGid_);
}

bool FilterUser::IsThisProcess()
{
	Resolve();
	return bExists_ && nUid_ == ::geteuid();
}

const std::string &FilterUser::Name()
{
	Resolve();
	return name_;
}

// The kernel's rule (acl_rule.h) for permission nWant, from the file's
// facts and its access ACL.
bool FilterUser::Allows(int fd, const char *pszPath, const struct stat &info,
    unsigned nWant) const
{
	unsigned char abAcl[1024];
	// The file's own ACL from the descriptor that was checked; a folder's
	// from its path.
	const ssize_t nAcl = fd >= 0 ?
	    ::fgetxattr(fd, kAclAttribute, abAcl, sizeof abAcl) :
	    ::getxattr(pszPath, kAclAttribute, abAcl, sizeof abAcl);
	const AclUser user{nUid_, nGid_, bGroup_, nGroupGid_};
	return AclAllows(user, info.st_uid, info.st_gid, info.st_mode, abAcl,
	    nAcl > 0 ? static_cast<std::size_t>(nAcl) : 0, nWant);
}

bool FilterUser::MayRead(int fd, const char *pszPath,
    const struct stat &file)
{
	Resolve();
	// Our own open judged already: this process is that user, or there is
	// no such user to judge as (Unknown() tells the previews).
	if (!bExists_ || nUid_ == ::geteuid())
		return true;
	const bool bMay = Allows(fd, pszPath, file, 4) && MayReach(pszPath);
	if (!bMay)
		(void)FailWith(kCallFilterUser, EACCES);
	return bMay;
}

bool FilterUser::MayUseFolder(const char *pszPath, const struct stat &folder)
{
	Resolve();
	if (!bExists_)
		return true;
	if (nUid_ == ::geteuid())
		return ::faccessat(AT_FDCWD, pszPath, R_OK | W_OK | X_OK,
		    AT_EACCESS) == 0;
	return Allows(-1, pszPath, folder, 7) && MayReach(pszPath);
}

// Every folder on the way to pszPath lets the user through.
bool FilterUser::MayReach(const char *pszPath) const
{
	std::string folder;
	for (const char *p = pszPath; *p != '\0'; ++p) {
		if (*p != '/')
			continue;
		folder.assign(pszPath, p == pszPath ? 1 :
		    static_cast<std::size_t>(p - pszPath));
		struct stat info;
		if (::stat(folder.c_str(), &info) != 0 ||
		    !Allows(-1, folder.c_str(), info, 1))
			return false;
	}
	return true;
}

} // namespace qz
