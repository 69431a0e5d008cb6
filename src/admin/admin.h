// qzprintconf-admin: lists, inspects, adds and removes printer instances.
// It reads printers with the same store as the tool; only "add" and
// "remove" write anything.
#ifndef QZ_ADMIN_H
#define QZ_ADMIN_H

#include <string>

namespace qzadmin {

// Exit statuses beyond the store's own (1: file, 5: settings structure).
constexpr int kStatusUsage = 2;     // bad arguments, printer name or key
constexpr int kStatusConflict = 3;  // instance or files exist / missing

// Where instances live: the folder of this executable, which also holds
// the generic "qzprintconf".
struct Install {
	std::string binDir;
	std::string completionDir;  // may not exist
};

// Prints "qzprintconf-admin: <message>" on standard error; returns status.
int Fail(int nStatus, const std::string &message);

// A printer name the tool can serve whose paths stay under the printers
// root: 1 to 31 characters, no "/", not "." or "..".
bool IsValidPrinterName(const std::string &name);

int ListInstances(const Install &install);
int AddInstance(const Install &install, const std::string &name,
    const char *pszFuncFile, const char *pszRcFile);
int RemoveInstance(const Install &install, const std::string &name);

int ShowPrinter(const std::string &name);
int GetValue(const std::string &name, const std::string &key);

} // namespace qzadmin

#endif
