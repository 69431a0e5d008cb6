// What a printer's files hold that the tool cannot use, line by line: the
// findings the store's readers give, and the stored values a capability
// file does not permit.  "check" prints them; "set" and "defaults" repair
// them (file_drift.h).
#ifndef QZ_FILE_FINDINGS_H
#define QZ_FILE_FINDINGS_H

#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qz {

// One finding: "<file>:<line>: <what>".  For a line of a settings file,
// also the row the line names (-1: none), the value it gave, and its
// problem (QZ_LINE_*; 0 for a value taken that is not permitted).
struct Finding {
	std::string file;
	int nLine = 0;
	std::string what;
	int nRow = -1;
	std::string value;
	int nProblem = 0;
};

// Where a store reader's unusable lines go: findings of pszFile.
struct FindingSink {
	const char *pszFile;
	std::vector<Finding> *pFindings;
};

// A report for the store's readers that adds every line they cannot use
// to *pSink's findings; *pSink must outlive the read.
FileReport SinkReport(FindingSink *pSink);

// Every value a settings file gave (report's lines) that the capability
// file in `caps` does not permit, as `record` took it: findings of pszRc.
void CheckStoredValues(const char *pszRc, const FileReport &report,
    const RcInfo &caps, const RcInfo &record, std::vector<Finding> *pFindings);

} // namespace qz

#endif
