// One update of a printer's settings file, from the read to the new file in
// place.  The tool's setting runs and the admin command's "set" both go
// through this object, so the order below holds for every writer.
//
// The protocol:
//
//   1. Name() names the printer in the record and finds its files; nothing
//      is opened yet, so a caller can look at SettingsFile() first.
//   2. Begin() loads the capability file, takes the settings lock of the
//      settings file (settings_lock.h), removes what killed writers left
//      beside it (temporary files, the ".old" backup), and only then opens
//      the settings file, once, and loads it from that descriptor: so every
//      writer reads what the writer before it wrote, and the access the new
//      file keeps is what fstat() said of the file read.  A caller that
//      judges the file (the admin command's "set") asks for the reader's
//      report and the bytes read; the store reads exactly those bytes.
//   3. The caller changes the record (the tool's pairs, the admin command's
//      KEY=VALUE pairs); nothing is written yet.
//   4. WriteRcname() makes the rcname file name this settings file, so the
//      print filters read it.  The tool does this before it checks its
//      pairs; "set" only when something changes.  Anyone can plant things
//      at the rcname path, so an update of the printer's own settings file
//      goes on when this fails (RcnameMissed() then says so, for a
//      warning); an update of another settings file exists to have it
//      named, and stops.
//   5. Commit() gives the settings file a second name "<path>.old", writes
//      the record to a temporary file beside it, syncs it and renames it
//      over the path (with the permissions and group of the file Begin()
//      read, never writable by everyone, and its owner when root runs),
//      syncs the folder (one that cannot be synced leaves the new file in
//      place: UnsyncedFile() says so, for a warning), then removes the
//      second name.  The path holds the
//      complete old or the complete new file at every instant; on any
//      failure the old file stays, and the backup and the temporary file go
//      (also when a termination signal ends the run: signal_cleanup.h).
//   6. The lock goes with the object, however the caller returns.
//
// Name() and the store's reads in Begin() report their failures
// themselves, as the store reports a file it cannot read.  Everything else
// prints nothing: a lock not had in Begin(), and every failure of
// WriteRcname() and Commit(), return ERR_OPEN_FILE with FailedPath() and
// Cause() set, and the caller says it in its own words.
#ifndef QZ_SETTINGS_UPDATE_H
#define QZ_SETTINGS_UPDATE_H

#include "failure.h"
#include "printer_loader.h"
#include "printer_place.h"
#include "qzfiletool.h"
#include "settings_lock.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace qz {

class SettingsUpdate {
public:
	SettingsUpdate() = default;
	SettingsUpdate(const SettingsUpdate &) = delete;
	SettingsUpdate &operator=(const SettingsUpdate &) = delete;

	// Step 1 for printer `name` and pszSettings (null: the printer's own
	// settings file), into *pRcInfo.  Returns 0, ERR_OPEN_FILE (a path
	// that does not fit) or ERR_RC_PRINTER (a name too long), reported.
	int Name(std::string_view name, const char *pszSettings,
	    RcInfo *pRcInfo);

	// Step 1 for the printer's own settings file, where the caller has
	// its places already.  Returns 0 or ERR_RC_PRINTER, reported.
	int Name(const PrinterPlace &place, RcInfo *pRcInfo);

	// The settings file this update rewrites, once named.
	const char *SettingsFile() const { return pszRc_; }

	// The printer's places, once named.
	const PrinterPlace &Place() const { return place_; }

	// After Begin() returned 0: whether the file read is the printer's
	// own settings file, under its own path or another ("-rcfile" naming
	// it by a link or with "./" in it is the same shared file).
	bool RewritesOwnSettings() const;

	// Step 2.  Returns 0, ERR_OPEN_FILE or ERR_RC_PRINTER.  A failure with
	// FailedPath() null was reported by the store; with it set (the lock
	// not had within kLockWaitSeconds, or not at all), it was not.  With
	// pReport, the store's report of the settings file; with pText, the
	// file's bytes, which the store then reads from memory.
	int Begin(FileReport *pReport = nullptr, std::string *pText = nullptr);

	// Step 2 for a run that writes nothing (a check): the same reads,
	// without the lock and without removing what killed writers left.
	int Peek(FileReport *pReport, std::string *pText);

	// Step 4.  Returns 0, or ERR_OPEN_FILE when another settings file
	// cannot be named.
	int WriteRcname();

	// After WriteRcname() returned 0: whether the rcname file could not
	// name the printer's own settings file (FailedPath() and Cause() say
	// why), which the update went on without.
	bool RcnameMissed() const { return bRcnameMissed_; }

	// Step 5.  Returns 0 or ERR_OPEN_FILE (the backup path or the settings
	// path failed).
	int Commit();

	// After WriteRcname() or Commit() returned 0: the file it put in place
	// whose folder could not be synced after it (null: none), and why.
	// The file stands; only a power loss could still take it back.
	const char *UnsyncedFile() const
	{
		return unsynced_.pszCall != nullptr ? pszUnsynced_ : nullptr;
	}
	Failure UnsyncedCause() const { return unsynced_; }

	// After a failure left to the caller: the path to name, and why.
	const char *FailedPath() const { return pszFailed_; }
	Failure Cause() const { return cause_; }

private:
	bool UsesOwnSettings() const;
	int Failed(const char *pszPath);
	void RemoveStaleBackup();
	int LoadReadFile(FileReport *pReport, std::string *pText);
	int Backup(bool *pbLinked, CleanupSlot *pSlot);

	PrinterPlace place_;
	const char *pszRc_ = nullptr;  // the settings file rewritten
	RcInfo *pRcInfo_ = nullptr;
	SettingsLock lock_;
	struct stat read_ {};  // the settings file Begin() read
	char szBackup_[kPathSize + sizeof kBackupSuffix] = "";
	bool bRcnameMissed_ = false;
	const char *pszFailed_ = nullptr;
	Failure cause_;
	const char *pszUnsynced_ = nullptr;  // the file the latest step put
	Failure unsynced_;
};

} // namespace qz

#endif
