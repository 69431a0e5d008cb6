// Drift: what "check" finds wrong in a settings file or a user's own
// defaults file, read under the rewrite's lock.  An options change
// (options_change.h) rewrites such a file clean (the rows whose value it
// does not permit reset, the lines it cannot use gone), or, asked not to
// repair, refuses with those findings.  A clean file has no drift, so a
// run after a repair changes nothing.  Saying it is the caller's.
#ifndef QZ_FILE_DRIFT_H
#define QZ_FILE_DRIFT_H

#include "file_findings.h"
#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qz {

class FileDrift {
public:
	explicit FileDrift(std::string file);
	FileDrift(const FileDrift &) = delete;  // the report points into it
	FileDrift &operator=(const FileDrift &) = delete;

	// For the store's reader of the file.
	FileReport *Report() { return &report_; }

	// After the read into `record`: adds the values taken that the
	// capability file (`caps`) does not permit, and notes each row's
	// value as the file held it.
	void Judge(const RcInfo &caps, const RcInfo &record);

	// Leaves a row whose value is not permitted as the file has it: one
	// whose built-in value is not permitted either, which no rewrite can
	// make clean.  Its finding is no drift to repair.
	void Keep(int nRow);

	// Whether a rewrite would leave the file cleaner: a repair to make.
	bool Any() const;

	// The rows a repair resets: their value, taken, is not permitted.
	bool IsReset(int nRow) const { return abReset_[nRow]; }

	// The value the file's last line for the row gave, when that line's
	// value was no word of the row (the store kept the one before it);
	// false otherwise.
	bool Held(int nRow, std::string *pValue) const;

	// Whether a repair touched the row: reset, or a line of it dropped.
	bool Touched(int nRow) const;

	// The file judged, and every finding in it.
	const std::string &File() const { return file_; }
	const std::vector<Finding> &Findings() const { return findings_; }

	// Whether a rewrite clears the finding (a kept row's does not).
	bool IsRepaired(const Finding &finding) const;

private:
	std::string file_;
	std::vector<Finding> findings_;
	FindingSink sink_;
	FileReport report_;
	bool abReset_[QZ_PARAM_COUNT] = {};
	bool abKept_[QZ_PARAM_COUNT] = {};
	bool abHeld_[QZ_PARAM_COUNT] = {};
	std::string aHeld_[QZ_PARAM_COUNT];
};

} // namespace qz

#endif
