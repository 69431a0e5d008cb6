// The files of a printer.  The roots come from the build configuration:
// QZ_PRINTERS_ROOT (shipped: /opt/quorvel/Printers) and QZ_RCNAME_DIR
// (shipped: /var/tmp), QZ_DEFAULTS_DIR (shipped:
// /var/lib/qzprintconf/defaults), QZ_LPD_CONF (shipped:
// /etc/lprng/lpd.conf) and QZ_PRINTCAP (shipped: /etc/printcap); test builds point them into the build tree.
#include "printer_paths.h"

#include <cstring>

namespace qz {
namespace {

constexpr const char *kPrintersRoot = QZ_PRINTERS_ROOT;
constexpr const char *kRcnameDir = QZ_RCNAME_DIR;
constexpr const char *kDefaultsDir = QZ_DEFAULTS_DIR;
constexpr const char *kLpdConf = QZ_LPD_CONF;
constexpr const char *kPrintcap = QZ_PRINTCAP;

} // namespace

const char *PrintersRoot()
{
	return kPrintersRoot;
}

const char *RcnameFolder()
{
	return kRcnameDir;
}

const char *DefaultsFolder()
{
	return kDefaultsDir;
}

const char *LpdConfPath()
{
	return kLpdConf;
}

const char *PrintcapPath()
{
	return kPrintcap;
}

bool BuildBackupPath(const char *pszSettings,
    char (&szPath)[kPathSize + sizeof kBackupSuffix])
{
	const std::size_t nPath = std::strlen(pszSettings);
	if (nPath >= kPathSize)
		return false;
	std::memcpy(szPath, pszSettings, nPath);
	std::memcpy(szPath + nPath, kBackupSuffix, sizeof kBackupSuffix);
	return true;
}

} // namespace qz
