// One update of a settings file; settings_update.h states the protocol.
//
// The backup is a hard link, so the settings path never goes missing.
// Where no hard link can be made (protected hard links for a user who does
// not own the file, a file system without links), the update goes on
// without one: the rename alone keeps the previous file at the path.
#include "settings_update.h"

#include "bounded_read.h"
#include "durable_file.h"
#include "printer_name.h"
#include "rcname_file.h"
#include "regular_file.h"
#include "signal_cleanup.h"

#include <cerrno>
#include <fcntl.h>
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
	return pszRc_ == place_.szRc;
}

bool SettingsUpdate::RewritesOwnSettings() const
{
	if (UsesOwnSettings())
		return true;
	struct stat own;
	return ::stat(place_.szRc, &own) == 0 && own.st_dev == read_.st_dev &&
	    own.st_ino == read_.st_ino;
}

int SettingsUpdate::Failed(const char *pszPath)
{
	pszFailed_ = pszPath;
	cause_ = LastFailure();
	return ERR_OPEN_FILE;
}

int SettingsUpdate::Name(std::string_view name, const char *pszSettings,
    RcInfo *pRcInfo)
{
	pRcInfo_ = pRcInfo;
	const int nStatus = TakePrinter(name, pRcInfo, &place_);
	pszRc_ = pszSettings != nullptr ? pszSettings : place_.szRc;
	return nStatus;
}

int SettingsUpdate::Name(const PrinterPlace &place, RcInfo *pRcInfo)
{
	pRcInfo_ = pRcInfo;
	place_ = place;
	pszRc_ = place_.szRc;
	return TakePrinterName(place.szName, pRcInfo);
}

// Holding the lock, a backup beside the settings file is what a killed
// writer left: it goes now, whether or not this update writes.
void SettingsUpdate::RemoveStaleBackup()
{
	if (!BuildBackupPath(pszRc_, szBackup_)) {
		szBackup_[0] = '\0';
		return;
	}
	ErrnoKeeper keep;
	(void)::unlink(szBackup_);
}

int SettingsUpdate::Begin(FileReport *pReport, std::string *pText)
{
	const int nStatus = LoadFuncFile(place_.szFunc, pRcInfo_);
	if (nStatus != 0)
		return nStatus;
	if (lock_.Acquire(pszRc_) != 0)
		return Failed(pszRc_);
	// Holding the lock, no other writer's temporary file can be alive.
	RemoveStaleTemporaries(pszRc_, 0);
	RemoveStaleBackup();
	return LoadReadFile(pReport, pText);
}

int SettingsUpdate::Peek(FileReport *pReport, std::string *pText)
{
	const int nStatus = LoadFuncFile(place_.szFunc, pRcInfo_);
	return nStatus != 0 ? nStatus : LoadReadFile(pReport, pText);
}

// Reads the settings file through one descriptor, whose fstat() gives the
// new file its access (Commit()): what was read is what is kept.
int SettingsUpdate::LoadReadFile(FileReport *pReport, std::string *pText)
{
	const UniqueFd fd = OpenDataFile(pszRc_, O_RDONLY);
	if (!fd.IsOpen())
		return ReportError(ERR_OPEN_FILE, pszRc_);
	if (::fstat(fd.Get(), &read_) != 0) {
		(void)Fail("fstat");
		return ReportError(ERR_OPEN_FILE, pszRc_);
	}
	if (pText == nullptr) {
		const DataSource source{fd.Get(), nullptr, 0, pszRc_};
		return LoadRcSource(&source, pRcInfo_, pReport);
	}
	if (ReadBounded(fd.Get(), QZ_FILE_MAX, pText) != 0)
		return ReportError(ERR_OPEN_FILE, pszRc_);
	const DataSource source{-1, pText->data(), pText->size(), pszRc_};
	return LoadRcSource(&source, pRcInfo_, pReport);
}

int SettingsUpdate::WriteRcname()
{
	bRcnameMissed_ = false;
	unsynced_ = Failure();
	pszUnsynced_ = place_.szRcname;
	if (place_.szRcname[0] == '\0') {
		(void)FailWith("snprintf (rcname path)", ENAMETOOLONG);
		(void)Failed(pRcInfo_->szPrinter);
	} else {
		// Other runs may be writing it for other settings files: only
		// what is older than any run lasts is stale.
		RemoveStaleTemporaries(place_.szRcname, kRcnameStaleSeconds);
		// Naming the printer's own file must not wait on whoever holds a
		// lock on the rcname file: that update goes on anyway.
		const unsigned nWait = UsesOwnSettings() ? 0 : kRcnameWaitSeconds;
		if (WriteRcnameFile(place_.szRcname, pszRc_, nWait, &unsynced_) == 0)
			return 0;
		(void)Failed(place_.szRcname);
	}
	if (!UsesOwnSettings())
		return ERR_OPEN_FILE;
	bRcnameMissed_ = true;
	return 0;
}

// The second name, registered for removal before it exists.
int SettingsUpdate::Backup(bool *pbLinked, CleanupSlot *pSlot)
{
	if (szBackup_[0] == '\0') {
		(void)FailWith("link", ENAMETOOLONG);
		return Failed(pszRc_);
	}
	TerminationBlock block;
	(void)pSlot->Hold(szBackup_);
	*pbLinked = ::link(pszRc_, szBackup_) == 0;
	if (*pbLinked)
		return 0;
	pSlot->Forget();
	if (LinksUnavailable(errno))
		return 0;
	(void)Fail("link");
	return Failed(szBackup_);
}

int SettingsUpdate::Commit()
{
	bool bLinked = false;
	CleanupSlot backup;
	int nStatus = Backup(&bLinked, &backup);
	if (nStatus != 0)
		return nStatus;
	unsynced_ = Failure();
	pszUnsynced_ = pszRc_;
	// The access of the file that was read, not of whatever the path
	// names by now.
	if (PutRcFile(pszRc_, pRcInfo_, &read_, &unsynced_) != 0)
		nStatus = Failed(pszRc_);
	// A backup that stays (this unlink failing, or a power loss undoing
	// it) harms nothing: the next update removes it, holding the lock.
	if (bLinked) {
		ErrnoKeeper keep;
		(void)::unlink(szBackup_);
	}
	return nStatus;
}

} // namespace qz
