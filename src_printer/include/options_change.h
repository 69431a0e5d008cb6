// One change of the options a settings file holds, whoever's file it is
// (the printer's own settings file: settings_options.h; a user's own
// defaults: own_defaults_update.h): read once under the file's lock, each
// KEY=VALUE checked against the capability file, drift repaired or
// refused (file_drift.h), the change computed row by row, written
// durably.  It prints nothing: the result says what changed, or which
// step failed, on which path and why, for the caller to say.
#ifndef QZ_OPTIONS_CHANGE_H
#define QZ_OPTIONS_CHANGE_H

#include "failure.h"
#include "file_drift.h"
#include "qzfiletool.h"

#include <string>
#include <utility>
#include <vector>

namespace qz {

// One row's change; a value is "" where the file does not set the row.
struct OptionChange {
	std::string key, old, now;
};

struct ChangeAsked {
	// KEY=VALUE pairs to set, or with bReset the keys to clear (none: all).
	std::vector<std::string> words;
	bool bReset = false;
	// Keys (names or option words, as the pairs' keys) taken back to the
	// value the row has where the file does not set it (OptionsFile::
	// Reset()), checked as a pair's value is.
	std::vector<std::string> resetKeys;
	bool bCheck = false;     // compute and check, write nothing
	bool bNoRepair = false;  // refuse a file with drift
};

// The step a change stopped at.
enum class ChangeStep {
	kNone,
	kStore,    // the store reported it itself (nStatus)
	kPath,     // the file's path does not fit
	kFolder,   // its folder cannot take the rewrite (path, cause)
	kLock,     // the file's lock not had (path: the file, cause)
	kBlocked,  // the file is not one to change as it is (the file's own)
	kPair,     // `subject` has no "="
	kKey,      // `subject` names no row
	kValue,    // not permitted: `subject` is the check's message
	kDrift,    // drift found, and repairs refused
	kWrite,    // the new file not in place (path, cause)
	kRemove,   // an emptied file not removed (path, cause)
};

struct ChangeResult {
	explicit ChangeResult(std::string file) : drift(std::move(file)) {}

	int nStatus = 0;
	ChangeStep failed = ChangeStep::kNone;
	std::string subject;
	std::string path;  // where kFolder, kLock, kWrite, kRemove failed
	Failure cause;
	std::vector<OptionChange> changes;  // in table order
	FileDrift drift;
	bool bDrift = false;        // drift found, repaired (or would be)
	bool bWholeFile = false;    // a file not read, cleared whole
	// A step that failed without stopping the change, said as a warning:
	// the queue not told (a settings file), the folder not synced after a
	// removal or a rewrite (own defaults).  "" when none did.
	std::string skipped;
	Failure skippedCause;
	// Folders that could not be synced after a new file went in (the
	// rcname file's, the settings file's), each with why: the change
	// stands, said as a warning.
	std::vector<std::pair<std::string, Failure>> unsynced;

	bool Changed() const
	{
		return !changes.empty() || bDrift || bWholeFile;
	}
	int Fail(ChangeStep step, int nFailed);
};

// Whose file: what differs between a printer's settings file and a
// user's own defaults, each step for the pipeline below.
class OptionsFile {
public:
	virtual ~OptionsFile() = default;

	// The record whose capability file checks every value.
	virtual const RcInfo &Caps() const = 0;
	// Takes the lock (not with a check) and reads the file once, through
	// the drift's report; refuses a file that cannot be changed as asked.
	// Returns 0 or a status, pResult's step set.
	virtual int Open(const ChangeAsked &asked, ChangeResult *pResult) = 0;
	// A file there that was not read: only a reset of every key replaces
	// it, whole.
	virtual bool IsUnread() const { return false; }
	// The record read, for the drift; null when none was read.
	virtual const RcInfo *Read() const = 0;
	// A row's value as the file gives it; "" when it does not.
	virtual std::string Value(int nRow) const = 0;
	// A row the drift resets (its value not permitted) put right.
	virtual void Repair(int nRow, FileDrift *pDrift) = 0;
	virtual void Apply(int nRow, const std::string &value) = 0;
	virtual void Clear(int nRow) = 0;
	// The row back to what it is where the file does not set it.
	virtual void Reset(int nRow) { Clear(nRow); }
	// Puts the changed file in place.  Returns 0 or a status, pResult's
	// step set.
	virtual int Write(ChangeResult *pResult) = 0;
};

// The pipeline.  Returns pResult->nStatus.
int ChangeOptions(OptionsFile *pFile, const ChangeAsked &asked,
    ChangeResult *pResult);

} // namespace qz

#endif
