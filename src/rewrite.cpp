// Rewriting the settings file behind a ".old" backup.
//
// The backup is a hard link, so the settings path never goes missing; the
// new content replaces the path in one rename (WriteRcFile).  Whatever
// happens, the path keeps its previous content until that rename, so the
// backup is removed afterwards on success and on failure alike.
#include "driver.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kBackupSuffix[] = ".old";

} // namespace

int RewriteSettings(const char *pszSettingsPath, const RcInfo *pRcInfo)
{
	char szBackup[PATH_MAX + sizeof kBackupSuffix];
	const std::size_t nPath = std::strlen(pszSettingsPath);
	if (nPath >= PATH_MAX)
		return ReportError(ERR_OPEN_FILE, pszSettingsPath);
	std::memcpy(szBackup, pszSettingsPath, nPath);
	std::memcpy(szBackup + nPath, kBackupSuffix, sizeof kBackupSuffix);

	(void)::unlink(szBackup);
	if (::link(pszSettingsPath, szBackup) != 0)
		return ReportError(ERR_OPEN_FILE, szBackup);
	const int nStatus = WriteRcFile(pszSettingsPath, pRcInfo);
	(void)::unlink(szBackup);
	return nStatus;
}
