// qzprintconf-admin: lists, inspects, sets, adds and removes printer
// instances.  It reads and writes printers with the same store and the same
// locked, durable rewrite as the tool.
#ifndef QZ_ADMIN_H
#define QZ_ADMIN_H

#include <string>
#include <vector>

namespace qzadmin {

// Exit statuses beyond the store's own (1: file, 5: settings structure;
// "set" also uses the tool's 11: not permitted and 12: out of bounds).
constexpr int kStatusUsage = 2;     // bad arguments, printer name, key, value
constexpr int kStatusConflict = 3;  // instance or files exist / missing

// Where things live.  Instances (qzprintconf_<printer> links) go to
// instanceDir, their completion links to completionDir; the generic
// executable and its completion are found beside this executable.
struct Install {
	std::string binDir;          // holds qzprintconf and this command
	std::string genericCompletion;
	std::string instanceDir;
	std::string completionDir;   // may not exist
};

// Prints "qzprintconf-admin: <message>" on standard error; returns status.
int Fail(int nStatus, const std::string &message);

// A printer name the tool can serve whose paths stay under the printers
// root: 1 to 31 printable ASCII characters, no "/", not "." or "..".
bool IsValidPrinterName(const std::string &name);

struct AddFlags {
	bool bGroup = false;  // only a group may set options, not everybody
	std::string group;
};

int ListInstances(const Install &install);
int AddInstance(const Install &install, const std::string &name,
    const char *pszFuncFile, const char *pszRcFile, const AddFlags &flags);
int RemoveInstance(const Install &install, const std::string &name,
    bool bPurge);

int ShowPrinter(const std::string &name, bool bJson);
int GetValues(const std::string &name, const std::vector<std::string> &keys);
int ListKeys(const std::string &name);
int ListValues(const std::string &name, const std::string &keyOrOption);

struct SetFlags {
	bool bCheck = false;  // check and report, write nothing
	bool bJson = false;
};
int SetOptions(const std::string &name, const std::vector<std::string> &pairs,
    const SetFlags &flags);

} // namespace qzadmin

#endif
