// "check": what a printer's files hold that the tool cannot use, with file
// and line, and every stored value its capability file does not permit.
#ifndef QZADMIN_PRINTER_CHECK_H
#define QZADMIN_PRINTER_CHECK_H

#include <string>
#include <vector>

namespace qzadmin {

// One finding: "<file>:<line>: <what>".
struct Finding {
	std::string file;
	int nLine = 0;
	std::string what;
};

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

// "check PRINTER": prints the findings; 0 only when there are none.
int RunCheck(const std::string &name);

} // namespace qzadmin

#endif
