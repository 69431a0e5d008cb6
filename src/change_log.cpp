// Sending the record of a change (change_log.h).  Kept small and cheap: a
// setting run of the tool pays for it.  No openlog(), so no LOG_CONS: a
// log that does not listen never reaches a terminal; the socket is opened
// by the first line, and left to the process's end.
#include "change_log.h"

#include "account_names.h"

#include <cstddef>
#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

namespace qz {
namespace {

// The name of the user nUid, or "-".
void FindUser(uid_t nUid, char (&szName)[kAccountNameSize])
{
	if (AccountName("/etc/passwd", nUid, szName))
		return;
	const struct passwd *pUser = ::getpwuid(nUid);
	const char *pszName = pUser != nullptr ? pUser->pw_name : "-";
	std::size_t nLength = 0;
	for (; nLength < kAccountNameSize - 1 && pszName[nLength] != '\0'; ++nLength)
		szName[nLength] = pszName[nLength];
	szName[nLength] = '\0';
}

} // namespace

void SendRecord(const std::vector<std::string> &lines)
{
	if (lines.empty())
		return;
	// No program is set-user-ID: the effective uid is whoever runs it.
	const uid_t nUid = ::geteuid();
	char szUser[kAccountNameSize];
	FindUser(nUid, szUser);
	// No openlog(): the ident is the program's own name, and the facility
	// goes with each line.
	for (const std::string &line : lines)
		::syslog(LOG_LPR | LOG_NOTICE, "user %s (uid %lu) %s", szUser,
		    static_cast<unsigned long>(nUid), line.c_str());
	// The socket goes with the process, which ends soon after.
}

} // namespace qz
