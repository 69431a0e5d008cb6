// One update of a printer's settings file, from the read to the new file in
// place.  The tool's setting runs and the admin command's "set" both go
// through this object, so the order below holds for every writer.
//
// The protocol:
//
//   1. Begin() names the printer, loads its capability file, takes the
//      settings lock of the settings file (settings_lock.h), removes what
//      killed writers left beside it, and only then loads the settings file
//      into the record: so every writer reads what the writer before it
//      wrote.
//   2. The caller changes the record (the tool's pairs, the admin command's
//      KEY=VALUE pairs); nothing is written yet.
//   3. WriteRcname() makes the rcname file name this settings file, so the
//      print filters read it.  The tool does this before it checks its
//      pairs; "set" only when something changes.  Anyone can plant things
//      at the rcname path, so a run on the printer's own settings file
//      (UsesOwnSettings()) goes on when this fails, saying why; a run on
//      another settings file exists to have it named, and stops.
//   4. Commit() gives the settings file a second name "<path>.old", writes
//      the record to a temporary file beside it, syncs it and renames it
//      over the path (keeping the old file's permissions and group, never
//      writable by everyone), syncs the folder, then removes the second
//      name.  The
//      path holds the complete old or the complete new file at every
//      instant; on any failure the old file stays, and the backup and the
//      temporary file go (also when a termination signal ends the run:
//      signal_cleanup.h).
//   5. The lock goes with the object, however the caller returns.
//
// Begin() reports its failures itself, as the store reports a file it
// cannot read.  WriteRcname() and Commit() print nothing: they return
// ERR_OPEN_FILE, and FailedPath() and Cause() tell the caller what to say.
#ifndef QZ_SETTINGS_UPDATE_H
#define QZ_SETTINGS_UPDATE_H

#include "failure.h"
#include "printer_loader.h"
#include "printer_paths.h"
#include "qzfiletool.h"
#include "settings_lock.h"

#include <string_view>

namespace qz {

class SettingsUpdate {
public:
	SettingsUpdate() = default;
	SettingsUpdate(const SettingsUpdate &) = delete;
	SettingsUpdate &operator=(const SettingsUpdate &) = delete;

	// Step 1 for printer `name` and pszSettings (null: the printer's own
	// settings file).  Returns 0, ERR_OPEN_FILE (also for a lock not had
	// within kLockWaitSeconds) or ERR_RC_PRINTER, reported.
	int Begin(std::string_view name, const char *pszSettings,
	    RcInfo *pRcInfo);

	// Step 3.  Returns 0 or ERR_OPEN_FILE (the rcname path failed).
	int WriteRcname();

	// Step 4.  Returns 0 or ERR_OPEN_FILE (the backup path or the settings
	// path failed).
	int Commit();

	// Whether this update is of the printer's own settings file.
	bool UsesOwnSettings() const;

	const PrinterFiles &Files() const { return files_; }
	const char *SettingsPath() const { return files_.pszRc; }

	// After a failed step: the path it names in its message, and why.
	const char *FailedPath() const { return pszFailed_; }
	Failure Cause() const { return cause_; }

private:
	int Failed(const char *pszPath);
	int Backup(bool *pbLinked, int *pnSlot);

	PrinterFiles files_{};
	RcInfo *pRcInfo_ = nullptr;
	SettingsLock lock_;
	char szRcname_[kPathSize] = "";
	char szBackup_[kPathSize + sizeof kBackupSuffix] = "";
	const char *pszFailed_ = "";
	Failure cause_;
};

} // namespace qz

#endif
