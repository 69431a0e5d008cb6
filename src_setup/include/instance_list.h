// Which printers have an instance: the qzprintconf_<printer> links in the
// instance folder, and the printers whose files are in place without one.
#ifndef QZ_INSTANCE_LIST_H
#define QZ_INSTANCE_LIST_H

#include "install.h"
#include "setup_steps.h"

#include <string>
#include <vector>

namespace qz {

// The printers that have an instance, sorted, into *pNames.  Then a
// kWithoutInstance warning for each printer whose folder holds both files
// but that has no instance (a package purged and installed again keeps the
// printers root), or kNotRead when the printers root cannot be read.
// Returns 0, or -1 with the failure among the steps.
int ListInstances(const Install &install, std::vector<std::string> *pNames,
    SetupSteps *pSteps);

} // namespace qz

#endif
