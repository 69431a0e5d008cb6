// "list", "add" and "remove": the qzprintconf_<printer> links, and the
// printer's files under the printers root.
#ifndef QZADMIN_INSTANCES_H
#define QZADMIN_INSTANCES_H

#include "install.h"
#include "printer_place.h"

#include <string>

namespace qzadmin {

using qz::Install;

struct AddFlags {
	bool bGroup = false;  // root and a group may set options, not root alone
	std::string group;
	bool bForce = false;  // add a capability file "check" would reject
};

// Prints the printers that have an instance, one a line, sorted.
int ListInstances(const Install &install);

// Creates the instance of the printer; with pszFuncFile and pszRcFile
// (both or neither), first installs them as the printer's files, checked
// with the store and never replacing a file; and puts the printer's rcname
// file in place, root's for every user (rcname_settle.h).  Nothing it made
// stays on failure.
int AddInstance(const Install &install, const qz::PrinterPlace &place,
    const char *pszFuncFile, const char *pszRcFile, const AddFlags &flags);

// Removes the instance and its completion link; with bPurge, the printer's
// files too.
int RemoveInstance(const Install &install, const qz::PrinterPlace &place,
    bool bPurge);

} // namespace qzadmin

#endif
