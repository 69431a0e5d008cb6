// Sending the record of a change (change_log.h).  Kept small and cheap: a
// setting run of the tool pays for it.  No LOG_CONS and no LOG_PERROR, so
// a log that does not listen never reaches a terminal; without LOG_NDELAY
// the socket is opened by the first line, and closed after the last.
#include "change_log.h"

#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

namespace qz {

void SendRecord(const char *pszIdent, const std::vector<std::string> &lines)
{
	if (lines.empty())
		return;
	// The real uid: who ran the program, also where it runs set-id.
	const uid_t nUid = ::getuid();
	const struct passwd *pUser = ::getpwuid(nUid);
	const char *pszUser = pUser != nullptr ? pUser->pw_name : "-";
	::openlog(pszIdent, LOG_PID, LOG_LPR);
	for (const std::string &line : lines)
		::syslog(LOG_NOTICE, "user %s (uid %lu) %s", pszUser,
		    static_cast<unsigned long>(nUid), line.c_str());
	::closelog();
}

} // namespace qz
