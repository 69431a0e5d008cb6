// The print filter's user (filter_user.h): read from lpd's configuration,
// and the kernel's permission rule applied for that user to a path's
// folders and its file.
#include "filter_user.h"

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

// The access ACL as the kernel keeps it, and its entry tags.
constexpr const char kAclAttribute[] = "system.posix_acl_access";
constexpr unsigned long kAclUser = 0x02, kAclGroupObj = 0x04,
    kAclGroup = 0x08, kAclMask = 0x10, kAclOther = 0x20;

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

const std::string &FilterUser::Name()
{
	Resolve();
	return name_;
}

bool FilterUser::IsMember(gid_t nGid) const
{
	return nGid == nGid_ || (bGroup_ && nGid == nGroupGid_);
}

// The kernel's rule without capabilities, for permission nWant (4 read,
// 2 write, 1 search): the owner's bits for the owner, the group's for a member, the
// others' for everyone else; where the file has an access ACL, its entries
// in the order the kernel takes them.
bool FilterUser::Allows(int fd, const char *pszPath, const struct stat &info,
    unsigned nWant) const
{
	if (nUid_ == 0)
		return true;
	const auto Bits = [&info](unsigned nShift) {
		return (static_cast<unsigned>(info.st_mode) >> nShift) & 7u;
	};
	unsigned char abAcl[1024];
	// The file's own ACL from the descriptor that was checked; a folder's
	// from its path.
	const ssize_t nAcl = fd >= 0 ?
	    ::fgetxattr(fd, kAclAttribute, abAcl, sizeof abAcl) :
	    ::getxattr(pszPath, kAclAttribute, abAcl, sizeof abAcl);
	if (nAcl < 4 + 8) {
		if (info.st_uid == nUid_)
			return (Bits(6) & nWant) == nWant;
		return ((IsMember(info.st_gid) ? Bits(3) : Bits(0)) & nWant) == nWant;
	}
	// Entries after a 4-byte version: tag (16 bits), permission (16 bits),
	// id (32 bits), little-endian.
	const auto Field = [&abAcl](std::size_t nAt, std::size_t nBytes) {
		unsigned long nValue = 0;
		for (std::size_t i = nBytes; i-- > 0;)
			nValue = (nValue << 8) | abAcl[nAt + i];
		return nValue;
	};
	const std::size_t nEntries = (static_cast<std::size_t>(nAcl) - 4) / 8;
	unsigned nMask = 7, nOther = 0;
	bool bNamed = false, bInGroup = false, bGroupGrants = false;
	unsigned nNamed = 0;
	for (std::size_t i = 0; i < nEntries; ++i) {
		const std::size_t nAt = 4 + 8 * i;
		const unsigned long nTag = Field(nAt, 2), nId = Field(nAt + 4, 4);
		const unsigned nPerm = static_cast<unsigned>(Field(nAt + 2, 2)) & 7u;
		if (nTag == kAclMask)
			nMask = nPerm;
		else if (nTag == kAclOther)
			nOther = nPerm;
		else if (nTag == kAclUser && nId == nUid_) {
			bNamed = true;
			nNamed = nPerm;
		} else if ((nTag == kAclGroupObj && IsMember(info.st_gid)) ||
		    (nTag == kAclGroup && IsMember(static_cast<gid_t>(nId)))) {
			bInGroup = true;
			bGroupGrants = bGroupGrants || (nPerm & nWant) == nWant;
		}
	}
	if (info.st_uid == nUid_)
		return (Bits(6) & nWant) == nWant;
	if (bNamed)
		return (nNamed & nMask & nWant) == nWant;
	if (bInGroup)
		return bGroupGrants && (nMask & nWant) == nWant;
	return (nOther & nWant) == nWant;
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
