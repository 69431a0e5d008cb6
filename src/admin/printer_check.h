// "check": what a printer's files hold that the tool cannot use, with file
// and line, and every stored value its capability file does not permit.
#ifndef QZADMIN_PRINTER_CHECK_H
#define QZADMIN_PRINTER_CHECK_H

#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qzadmin {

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
// file in g_RcInfo does not permit, as `record` took it: findings of
// pszRc.
void CheckStoredValues(const char *pszRc, const FileReport &report,
    const RcInfo &record, std::vector<Finding> *pFindings);

// Reads a capability file through the store (into g_RcInfo) and returns
// what it could not use, and how many entries had a known key.  Returns 0
// or the store's status (reported).
int CheckCapabilityFile(const char *pszFunc, std::vector<Finding> *pFindings,
    int *pnKnownEntries);

// The same for a capability file already read: `text`, read from the file
// named `file` (for the findings and the store's messages).
int CheckCapabilityText(const std::string &file, const std::string &text,
    std::vector<Finding> *pFindings, int *pnKnownEntries);

// Checks printer `name`: both files, and the values the settings file
// stores against what the capability file permits.  Returns 0 or the
// store's status (reported), the findings in *pFindings.
int CheckPrinter(const std::string &name, std::vector<Finding> *pFindings);

// Prints each finding as "<file>:<line>: <what>" to standard error.
void PrintFindings(const std::vector<Finding> &findings);

struct Install;

// What "check" takes besides the printer: where its queue is defined and
// whom lpd runs filters as ("" for lpd.conf's), and where this command is
// installed (null: unknown), which says where the filter is.
struct CheckFlags {
	std::string printcap;  // "" for this build's
	std::string filterUser;
	const Install *pInstall = nullptr;
};

// "check PRINTER": prints the findings, the printer's files' first, then
// its queue's; 0 only when there are none.  Without a printcap the queue
// is not checked, which a note says.
int RunCheck(const std::string &name, const CheckFlags &flags);

} // namespace qzadmin

#endif
