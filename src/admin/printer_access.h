// Who may change what a printer prints, as the admin command is told it
// ("--group GROUP") and tells of it; the table and the repair are the
// setup layer's (access_modes.h, access_repair.h).
#ifndef QZADMIN_PRINTER_ACCESS_H
#define QZADMIN_PRINTER_ACCESS_H

#include "access_modes.h"

#include <string>
#include <vector>

namespace qzadmin {

using qz::Access;

// Looks up the group (empty: root alone).  Returns 0, or kStatusUsage,
// said, when there is no such group.
int FindAccess(bool bGroup, const std::string &group, Access *pAccess);

} // namespace qzadmin

#endif
