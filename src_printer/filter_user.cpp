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
#include <unistd.h>

namespace qz {
namespace {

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

// The value of "key=value" or "key value" in lpd's configuration, or "".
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
		const char chAfter = line[key.size()];
		if (chAfter == '=' || chAfter == ' ' || chAfter == '\t')
			value = std::string(Trimmed(line.substr(key.size() + 1)));
	}
	return value;  // the last one given counts
}

// A user or group given by name or number.
bool FindUser(const std::string &name, uid_t *pUid, gid_t *pGid)
{
	const struct passwd *pUser = ::getpwnam(name.c_str());
	if (pUser == nullptr && !name.empty() &&
	    name.find_first_not_of("0123456789") == std::string::npos)
		pUser = ::getpwuid(static_cast<uid_t>(std::strtoul(name.c_str(), nullptr, 10)));
	if (pUser == nullptr)
		return false;
	*pUid = pUser->pw_uid;
	*pGid = pUser->pw_gid;
	return true;
}

bool FindGroup(const std::string &name, gid_t *pGid)
{
	const struct group *pGroup = ::getgrnam(name.c_str());
	if (pGroup == nullptr && !name.empty() &&
	    name.find_first_not_of("0123456789") == std::string::npos)
		pGroup = ::getgrgid(static_cast<gid_t>(std::strtoul(name.c_str(), nullptr, 10)));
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

bool FilterUser::Exists()
{
	Resolve();
	return bExists_;
}

bool FilterUser::MayRead(const char *pszPath, const struct stat &file)
{
	Resolve();
	if (bExists_ && nUid_ == ::geteuid())
		return true;
	// The kernel's rule without capabilities: the owner's bits for the
	// owner, the group's for a member, the others' for everyone else.
	const auto Allows = [this](const struct stat &info, mode_t nOwner,
	    mode_t nGroup, mode_t nOther) {
		if (nUid_ == 0)
			return true;
		if (info.st_uid == nUid_)
			return (info.st_mode & nOwner) != 0;
		if (info.st_gid == nGid_ || (bGroup_ && info.st_gid == nGroupGid_))
			return (info.st_mode & nGroup) != 0;
		return (info.st_mode & nOther) != 0;
	};
	bool bMay = bExists_ && Allows(file, S_IRUSR, S_IRGRP, S_IROTH);
	// Every folder on the way must let the user through.
	std::string folder;
	for (const char *p = pszPath; bMay && *p != '\0'; ++p) {
		if (*p != '/')
			continue;
		folder.assign(pszPath, p == pszPath ? 1 :
		    static_cast<std::size_t>(p - pszPath));
		struct stat info;
		bMay = ::stat(folder.c_str(), &info) == 0 &&
		    Allows(info, S_IXUSR, S_IXGRP, S_IXOTH);
	}
	if (!bMay)
		(void)FailWith(kCallFilterUser, EACCES);
	return bMay;
}

} // namespace qz
