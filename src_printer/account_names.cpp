// Names of users and groups from the account files (account_names.h).
// Nothing is allocated: a setting run of the tool looks its user up.
#include "account_names.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qz {
namespace {

// The file's first kAccountFileMax bytes; a run is single-threaded.
std::size_t ReadHead(const char *pszFile, char (&szText)[kAccountFileMax])
{
	const int nFd = ::open(pszFile, O_RDONLY | O_CLOEXEC);
	if (nFd < 0)
		return 0;
	std::size_t nSize = 0;
	ssize_t nRead = 0;
	while (nSize < sizeof szText && (nRead = ::read(nFd, szText + nSize,
	    sizeof szText - nSize)) > 0)
		nSize += static_cast<std::size_t>(nRead);
	::close(nFd);
	return nSize;
}

// Whether the line [pchName, pchEnd) gives nId in its third field; its
// name, the first field, ends at *ppchColon.
bool GivesId(const char *pchName, const char *pchEnd, unsigned long nId,
    const char **ppchColon)
{
	const auto Next = [pchEnd](const char *pch) {
		return static_cast<const char *>(std::memchr(pch, ':',
		    static_cast<std::size_t>(pchEnd - pch)));
	};
	const char *pchColon = Next(pchName);
	const char *pchId = pchColon != nullptr ? Next(pchColon + 1) : nullptr;
	if (pchId == nullptr || ++pchId == pchEnd)
		return false;
	unsigned long nValue = 0;
	const char *pch = pchId;
	for (; pch < pchEnd && *pch >= '0' && *pch <= '9'; ++pch)
		nValue = nValue * 10 + static_cast<unsigned long>(*pch - '0');
	*ppchColon = pchColon;
	return pch != pchId && pch != pchEnd && *pch == ':' && nValue == nId;
}

} // namespace

bool AccountName(const char *pszFile, unsigned long nId,
    char (&szName)[kAccountNameSize])
{
	static char s_szText[kAccountFileMax];
	const std::size_t nSize = ReadHead(pszFile, s_szText);
	const char *pchLine = s_szText;
	const char *const pchEnd = s_szText + nSize;
	while (pchLine < pchEnd) {
		const void *pNewline = std::memchr(pchLine, '\n',
		    static_cast<std::size_t>(pchEnd - pchLine));
		const char *pchNext = pNewline != nullptr ?
		    static_cast<const char *>(pNewline) : pchEnd;
		const char *pchName = pchLine;
		pchLine = pchNext + 1;
		const char *pchColon = nullptr;
		if (!GivesId(pchName, pchNext, nId, &pchColon))
			continue;
		const std::size_t nLength = static_cast<std::size_t>(pchColon -
		    pchName);
		if (nLength == 0 || nLength >= kAccountNameSize)
			continue;
		std::memcpy(szName, pchName, nLength);
		szName[nLength] = '\0';
		return true;
	}
	return false;
}

} // namespace qz
