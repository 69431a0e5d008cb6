// Who may change what a printer prints, in the admin command's words.
#include "printer_access.h"

#include "admin_report.h"

#include "access_repair.h"
#include "printer_place.h"
#include "quoting.h"

#include <grp.h>

namespace qzadmin {

int FindAccess(bool bGroup, const std::string &group, Access *pAccess)
{
	*pAccess = Access();
	if (!bGroup)
		return 0;
	const struct group *pGroup = ::getgrnam(group.c_str());
	if (pGroup == nullptr)
		return Fail(kStatusUsage, "no such group: " + qz::Quoted(group));
	pAccess->bGroup = true;
	pAccess->nGid = pGroup->gr_gid;
	pAccess->group = group;
	return 0;
}

} // namespace qzadmin
