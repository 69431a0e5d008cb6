// Rewriting the settings file behind a ".old" backup.
//
// The backup is a hard link, so the settings path never goes missing; the
// new content replaces the path in one rename (WriteRcFile).  Whatever
// happens, the path keeps its previous content until that rename, so the
// backup is removed afterwards on success and on failure alike, and a
// signal that ends the run removes it too.
//
// Where no hard link can be made (protected hard links for a user who does
// not own the file, a file system without links), the run goes on without
// a backup: the rename alone keeps the previous file at the path.
#include "printer_files.h"

#include "signal_cleanup.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kBackupSuffix[] = ".old";

// link() failures that say "no link here", not "something is in the way".
bool LinksUnavailable(int nError)
{
	return nError == EPERM || nError == EOPNOTSUPP || nError == EMLINK;
}

} // namespace

int RewriteSettings(const char *pszSettingsPath, const RcInfo *pRcInfo)
{
	char szBackup[PATH_MAX + sizeof kBackupSuffix];
	const std::size_t nPath = std::strlen(pszSettingsPath);
	if (nPath >= PATH_MAX)
		return ReportError(ERR_OPEN_FILE, pszSettingsPath);
	std::memcpy(szBackup, pszSettingsPath, nPath);
	std::memcpy(szBackup + nPath, kBackupSuffix, sizeof kBackupSuffix);

	// A backup a killed run left behind goes first.
	(void)::unlink(szBackup);
	bool bLinked = false;
	int nSlot = -1;
	{
		qz::TerminationBlock block;
		bLinked = ::link(pszSettingsPath, szBackup) == 0;
		if (bLinked)
			nSlot = qz::RemoveOnSignal(szBackup);
		else if (!LinksUnavailable(errno))
			return ReportError(ERR_OPEN_FILE, szBackup);
	}
	const int nStatus = WriteRcFile(pszSettingsPath, pRcInfo);
	if (bLinked)
		(void)::unlink(szBackup);
	qz::KeepOnSignal(nSlot);
	return nStatus;
}
