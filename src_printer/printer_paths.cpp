// The files of a printer.  The roots come from the build configuration:
// QZ_PRINTERS_ROOT (shipped: /opt/quorvel/Printers) and QZ_RCNAME_DIR
// (shipped: /var/tmp), QZ_DEFAULTS_DIR (shipped:
// /var/lib/qzprintconf/defaults), QZ_LPD_CONF (shipped:
// /etc/lprng/lpd.conf) and QZ_PRINTCAP (shipped: /etc/printcap); test builds point them into the build tree.
#include "printer_paths.h"

#include <cstdio>
#include <cstring>

namespace qz {
namespace {

constexpr const char *kPrintersRoot = QZ_PRINTERS_ROOT;
constexpr const char *kRcnameDir = QZ_RCNAME_DIR;
constexpr const char *kDefaultsDir = QZ_DEFAULTS_DIR;
constexpr const char *kLpdConf = QZ_LPD_CONF;
constexpr const char *kPrintcap = QZ_PRINTCAP;

bool Fits(int nLength)
{
	return nLength >= 0 && nLength < kPathSize;
}

} // namespace

const char *PrintersRoot()
{
	return kPrintersRoot;
}

const char *RcnameFolder()
{
	return kRcnameDir;
}

bool BuildFuncPath(const char *pszName, char (&szPath)[kPathSize])
{
	return Fits(std::snprintf(szPath, sizeof szPath, "%s/%s/inf/qz%sfunc",
	    kPrintersRoot, pszName, pszName));
}

bool BuildRcPath(const char *pszName, char (&szPath)[kPathSize])
{
	return Fits(std::snprintf(szPath, sizeof szPath, "%s/%s/inf/qz%src",
	    kPrintersRoot, pszName, pszName));
}

bool BuildRcnamePath(const char *pszPrinter, char (&szPath)[kPathSize])
{
	return Fits(std::snprintf(szPath, sizeof szPath, "%s/lprng_%s_rcname",
	    kRcnameDir, pszPrinter));
}

const char *DefaultsFolder()
{
	return kDefaultsDir;
}

bool BuildDefaultsPath(const char *pszPrinter, uid_t nUid,
    char (&szPath)[kPathSize])
{
	return Fits(std::snprintf(szPath, sizeof szPath, "%s/%s.%lu",
	    kDefaultsDir, pszPrinter, static_cast<unsigned long>(nUid)));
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
