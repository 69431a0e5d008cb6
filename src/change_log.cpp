// Sending the record of a change (change_log.h).  Kept small and cheap: a
// setting run of the tool pays for it.  No LOG_CONS and no LOG_PERROR, so
// a log that does not listen never reaches a terminal; without LOG_NDELAY
// the socket is opened by the first line, and left to the process's end.
#include "change_log.h"

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

namespace qz {
namespace {

constexpr std::size_t kNameSize = 64;

// The uid's name as /etc/passwd gives it: "name:password:uid:...".  Read
// directly, as the name service would read it first, for a fraction of
// its cost; false when the file does not name the uid.
bool NameFromPasswd(uid_t nUid, char (&szName)[kNameSize])
{
	static char s_szText[64 * 1024];
	const int nFd = ::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
	if (nFd < 0)
		return false;
	std::size_t nSize = 0;
	ssize_t nRead = 0;
	while (nSize < sizeof s_szText &&
	    (nRead = ::read(nFd, s_szText + nSize, sizeof s_szText - nSize)) > 0)
		nSize += static_cast<std::size_t>(nRead);
	::close(nFd);
	const char *pchLine = s_szText;
	const char *const pchEnd = s_szText + nSize;
	while (pchLine < pchEnd) {
		const void *pNewline = std::memchr(pchLine, '\n',
		    static_cast<std::size_t>(pchEnd - pchLine));
		const char *pchNext = pNewline != nullptr ?
		    static_cast<const char *>(pNewline) : pchEnd;
		const char *pchName = pchLine;
		pchLine = pchNext + 1;
		const char *pchColon = static_cast<const char *>(std::memchr(
		    pchName, ':', static_cast<std::size_t>(pchNext - pchName)));
		if (pchColon == nullptr)
			continue;
		const char *pchUid = static_cast<const char *>(std::memchr(
		    pchColon + 1, ':', static_cast<std::size_t>(pchNext -
		    pchColon - 1)));
		if (pchUid == nullptr || ++pchUid == pchNext)
			continue;
		unsigned long nValue = 0;
		const char *pch = pchUid;
		for (; pch < pchNext && *pch >= '0' && *pch <= '9'; ++pch)
			nValue = nValue * 10 + static_cast<unsigned long>(*pch - '0');
		const std::size_t nLength = static_cast<std::size_t>(pchColon -
		    pchName);
		if (pch == pchUid || pch == pchNext || *pch != ':' || nValue != nUid ||
		    nLength == 0 || nLength >= kNameSize)
			continue;
		std::memcpy(szName, pchName, nLength);
		szName[nLength] = '\0';
		return true;
	}
	return false;
}

// Whoever runs, by the real uid: also where the program runs set-id.
void FindUser(uid_t nUid, char (&szName)[kNameSize])
{
	if (NameFromPasswd(nUid, szName))
		return;
	const struct passwd *pUser = ::getpwuid(nUid);
	const char *pszName = pUser != nullptr ? pUser->pw_name : "-";
	std::size_t nLength = 0;
	for (; nLength < kNameSize - 1 && pszName[nLength] != '\0'; ++nLength)
		szName[nLength] = pszName[nLength];
	szName[nLength] = '\0';
}

} // namespace

void SendRecord(const char *pszIdent, const std::vector<std::string> &lines)
{
	if (lines.empty())
		return;
	const uid_t nUid = ::getuid();
	char szUser[kNameSize];
	FindUser(nUid, szUser);
	::openlog(pszIdent, LOG_PID, LOG_LPR);
	for (const std::string &line : lines)
		::syslog(LOG_NOTICE, "user %s (uid %lu) %s", szUser,
		    static_cast<unsigned long>(nUid), line.c_str());
	// The socket goes with the process, which ends soon after.
}

} // namespace qz
