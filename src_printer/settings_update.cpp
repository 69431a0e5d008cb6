// One update of a settings file; settings_update.h states the protocol.
//
// The backup is a hard link, so the settings path never goes missing.
// Where no hard link can be made (protected hard links for a user who does
// not own the file, a file system without links), the update goes on
// without one: the rename alone keeps the previous file at the path.
#include "settings_update.h"

#include "durable_file.h"
#include "printer_name.h"
#include "rcname_file.h"
#include "signal_cleanup.h"

#include <cerrno>
#include <string_view>
#include <unistd.h>

namespace qz {
namespace {

// A temporary rcname file older than this belongs to no live run.
constexpr unsigned kRcnameStaleSeconds = 60;

// link() failures that say "no link here", not "something is in the way".
bool LinksUnavailable(int nError)
{
	return nError == EPERM || nError == EOPNOTSUPP || nError == EMLINK;
}

} // namespace

bool SettingsUpdate::UsesOwnSettings() const
{
	return files_.pszRc == files_.szDefaultRc;
}

int SettingsUpdate::Failed(const char *pszPath)
{
	pszFailed_ = pszPath;
	cause_ = LastFailure();
	return ERR_OPEN_FILE;
}

int SettingsUpdate::Begin(std::string_view name, const char *pszSettings,
    RcInfo *pRcInfo)
{
	pRcInfo_ = pRcInfo;
	int nStatus = NamePrinter(name, pszSettings, pRcInfo, &files_);
	if (nStatus == 0)
		nStatus = LoadFuncFile(files_.szFunc, pRcInfo);
	if (nStatus != 0)
		return nStatus;
	if (lock_.Acquire(files_.pszRc) != 0) {
		(void)Failed(files_.pszRc);
		return ReportError(ERR_OPEN_FILE, files_.pszRc);
	}
	// Holding the lock, no other writer's temporary file can be alive.
	RemoveStaleTemporaries(files_.pszRc, 0);
	return LoadRcFile(files_.pszRc, pRcInfo);
}

int SettingsUpdate::WriteRcname()
{
	if (!BuildRcnamePath(pRcInfo_->szPrinter, szRcname_)) {
		(void)FailWith("snprintf (rcname path)", ENAMETOOLONG);
		return Failed(pRcInfo_->szPrinter);
	}
	// Other runs may be writing it for other settings files: only what is
	// older than any run lasts is stale.
	RemoveStaleTemporaries(szRcname_, kRcnameStaleSeconds);
	// Naming the printer's own file must not wait on whoever holds a lock
	// on the rcname file: that run sets its options anyway.
	const unsigned nWait = UsesOwnSettings() ? 0 : kRcnameWaitSeconds;
	return WriteRcnameFile(szRcname_, files_.pszRc, nWait) == 0 ? 0 :
	    Failed(szRcname_);
}

// The second name; a backup a killed run left behind goes first.
int SettingsUpdate::Backup(bool *pbLinked, int *pnSlot)
{
	if (!BuildBackupPath(files_.pszRc, szBackup_)) {
		(void)FailWith("link", ENAMETOOLONG);
		return Failed(files_.pszRc);
	}
	(void)::unlink(szBackup_);
	TerminationBlock block;
	*pbLinked = ::link(files_.pszRc, szBackup_) == 0;
	if (*pbLinked)
		*pnSlot = RemoveOnSignal(szBackup_);
	else if (!LinksUnavailable(errno)) {
		(void)Fail("link");
		return Failed(szBackup_);
	}
	return 0;
}

int SettingsUpdate::Commit()
{
	char szText[QZ_RC_TEXT_SIZE];
	const int nLength = FormatRcFile(szText, sizeof szText, pRcInfo_);
	if (nLength < 0) {
		(void)FailWith("FormatRcFile (a choice without a selection)",
		    EINVAL);
		return Failed(files_.pszRc);
	}
	bool bLinked = false;
	int nSlot = -1;
	int nStatus = Backup(&bLinked, &nSlot);
	if (nStatus != 0)
		return nStatus;
	FileAccess fresh;
	fresh.nMode = QZ_SETTINGS_MODE;
	if (ReplaceKeepingAccess(files_.pszRc, std::string_view(szText,
	    static_cast<std::size_t>(nLength)), fresh) != 0)
		nStatus = Failed(files_.pszRc);
	if (bLinked) {
		ErrnoKeeper keep;
		(void)::unlink(szBackup_);
	}
	KeepOnSignal(nSlot);
	return nStatus;
}

} // namespace qz
