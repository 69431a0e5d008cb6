// "list", "add" and "remove": the qzprintconf_<printer> links, and the
// printer's files under the printers root.
#include "instances.h"

#include "printer_access.h"
#include "printer_check.h"

#include "admin_files.h"
#include "admin_report.h"
#include "durable_file.h"
#include "file_paths.h"
#include "printer_name.h"
#include "printer_paths.h"
#include "quoting.h"
#include "settings_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qzadmin {
namespace {


bool Exists(const std::string &path)
{
	struct stat info;
	return ::lstat(path.c_str(), &info) == 0;
}

std::string InstancePath(const Install &install, const std::string &name)
{
	return install.instanceDir + "/" + std::string(qz::kInstancePrefix) + name;
}

// Links in the instance folder point at the generic executable: by name
// when it is beside them, by its full path otherwise.
std::string LinkTarget(const std::string &folder, const std::string &target)
{
	const std::string_view targetFolder = qz::FolderOf(target);
	return targetFolder == folder ? target.substr(target.rfind('/') + 1) :
	    target;
}

// Checks both files with the store, then prepares what is installed: the
// capability file as it is, the settings file as the store writes it.
// *pSection is the settings file's own section name when it was not the
// printer's.
int PreparePrinterFiles(const std::string &name, const char *pszFunc,
    const char *pszRc, bool bForce, std::string *pFunc, std::string *pRc,
    std::string *pSection)
{
	std::string why;
	if (ReadSmallFile(pszFunc, kDataFileMax, pFunc, &why) != 0)
		return Fail(1, "cannot read " + Printable(pszFunc) + ": " + why);
	if (ReadSmallFile(pszRc, kDataFileMax, nullptr, &why) != 0)
		return Fail(1, "cannot read " + Printable(pszRc) + ": " + why);
	// A settings file given in its place has no known key in such a
	// section.
	std::vector<Finding> findings;
	int nKnown = 0;
	int nStatus = qz::TakePrinterName(name, &g_RcInfo);
	if (nStatus == 0)
		nStatus = CheckCapabilityFile(pszFunc, &findings, &nKnown);
	if (nStatus != 0)
		return nStatus;
	if (nKnown == 0)
		return Fail(kStatusUsage, Printable(pszFunc) + " is not a "
		    "capability file: it has no [SelectionItem] section with a "
		    "known key (were the two files given in the wrong order?)");
	if (!findings.empty() && !bForce) {
		PrintFindings(findings);
		return Fail(kStatusUsage, Printable(pszFunc) + ": the tool cannot "
		    "use the lines above as written; mend them, or give --force");
	}
	nStatus = LoadRcFile(pszRc, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;
	if (name != g_RcInfo.szSection) {
		*pSection = g_RcInfo.szSection;
		std::snprintf(g_RcInfo.szSection, QZ_NAME_SIZE, "%s", name.c_str());
	}
	char szText[QZ_RC_TEXT_SIZE];
	const int nLength = FormatRcFile(szText, sizeof szText, &g_RcInfo);
	if (nLength < 0)
		return Fail(1, Printable(pszRc) + " has no valid value for some "
		    "option");
	pRc->assign(szText, static_cast<std::size_t>(nLength));
	return 0;
}

int FailToCreate(const char *pszPath)
{
	if (errno == EEXIST)
		return Fail(kStatusConflict,
		    std::string("printer file already exists: ") + pszPath);
	return Fail(1, std::string("cannot write ") + pszPath + ": " +
	    std::strerror(errno));
}

// Creates both files, never replacing one: the creation itself refuses a
// file that appeared since any check, so nothing is ever replaced.  Both
// or neither stay.
int PutPrinterFiles(const char *pszFunc, const char *pszRc,
    const std::string &func, const std::string &rc, const Access &access)
{
	if (qz::CreateFileDurably(pszFunc, func, FuncFileAccess(access)) != 0)
		return FailToCreate(pszFunc);
	if (qz::CreateFileDurably(pszRc, rc, SettingsFileAccess(access)) != 0) {
		const int nFailure = FailToCreate(pszRc);
		(void)::unlink(pszFunc);
		return nFailure;
	}
	return 0;
}

// Copies the files in, refusing to replace any; returns a status.
int InstallPrinterFiles(const std::string &name, const char *pszFunc,
    const char *pszRc, const AddFlags &flags)
{
	Access access;
	std::string func, rc, section;
	int nStatus = FindAccess(flags.bGroup, flags.group, &access);
	if (nStatus == 0)
		nStatus = PreparePrinterFiles(name, pszFunc, pszRc, flags.bForce,
		    &func, &rc, &section);
	if (nStatus != 0)
		return nStatus;
	char szFunc[qz::kPathSize];
	char szRc[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc))
		return Fail(1, "path too long for printer " + name);
	for (const char *pszPath : {szFunc, szRc}) {
		if (Exists(pszPath))
			return Fail(kStatusConflict,
			    std::string("printer file already exists: ") + pszPath);
	}
	// A failing add leaves nothing behind: not even the folders it made.
	const std::string inf(qz::FolderOf(szFunc));
	const std::string printerDir(qz::FolderOf(inf));
	const bool bHadInf = Exists(inf), bHadDir = Exists(printerDir);
	nStatus = PrepareFolder(inf, access);
	if (nStatus == 0)
		nStatus = PutPrinterFiles(szFunc, szRc, func, rc, access);
	if (nStatus != 0) {
		if (!bHadInf)
			(void)::rmdir(inf.c_str());
		if (!bHadDir)
			(void)::rmdir(printerDir.c_str());
		return nStatus;
	}
	if (!section.empty())
		std::printf("section [%s] of %s renamed to [%s]\n",
		    Printable(section).c_str(), Printable(pszRc).c_str(),
		    name.c_str());
	std::printf("installed %s\ninstalled %s\n", szFunc, szRc);
	return 0;
}

// "add" without files adds an instance for files already in place.
int RequirePrinterFiles(const std::string &name)
{
	char szFunc[qz::kPathSize], szRc[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc))
		return Fail(1, "path too long for printer " + name);
	std::string missing;
	for (const char *pszPath : {szFunc, szRc}) {
		if (!Exists(pszPath))
			missing += std::string(missing.empty() ? "" : " and ") + pszPath;
	}
	if (missing.empty())
		return 0;
	return Fail(kStatusConflict, "no printer files for " + name + ": " +
	    missing + " missing; give CAPABILITY-FILE SETTINGS-FILE to install "
	    "them");
}

// What a printer's files are called, beside its two data files: what its
// setting runs make and leave (a backup, a lock, temporary files of killed
// runs).
bool IsPrinterLeftover(std::string_view entry, std::string_view rcName)
{
	if (entry.size() <= rcName.size() ||
	    entry.compare(0, rcName.size(), rcName) != 0)
		return false;
	const std::string_view rest = entry.substr(rcName.size());
	return rest == qz::kBackupSuffix || rest == qz::kLockSuffix ||
	    rest.compare(0, sizeof qz::kTempInfix - 1, qz::kTempInfix) == 0;
}

// Removes a file, saying so; false when it was there and stays.
bool RemoveFile(const std::string &path)
{
	if (::unlink(path.c_str()) == 0) {
		std::printf("removed %s\n", path.c_str());
		return true;
	}
	return errno == ENOENT;
}

// Removes what "add" and the printer's setting runs made: its files, the
// rcname file, and its folders.  Anything else found there stays and is
// named.  Returns 0 or a status, said.
int RemovePrinterFiles(const std::string &name)
{
	char szFunc[qz::kPathSize], szRc[qz::kPathSize], szRcname[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc) ||
	    !qz::BuildRcnamePath(name.c_str(), szRcname))
		return Fail(1, "path too long for printer " + name);
	const std::string inf(qz::FolderOf(szFunc));
	const std::string rcName = std::string(szRc).substr(inf.size() + 1);
	std::vector<std::string> foreign;
	if (DIR *pDir = ::opendir(inf.c_str())) {
		while (const dirent *pEntry = ::readdir(pDir)) {
			const std::string entry = pEntry->d_name;
			if (entry == "." || entry == "..")
				continue;
			const std::string path = inf + "/" + entry;
			const bool bOurs = path == szFunc || path == szRc ||
			    IsPrinterLeftover(entry, rcName);
			if (!bOurs || !RemoveFile(path))
				foreign.push_back(path);
		}
		::closedir(pDir);
	}
	if (!RemoveFile(szRcname))
		foreign.push_back(szRcname);
	for (const std::string &dir : {inf, std::string(qz::FolderOf(inf))}) {
		if (::rmdir(dir.c_str()) == 0)
			std::printf("removed %s\n", dir.c_str());
		else if (errno != ENOENT && foreign.empty())
			foreign.push_back(dir);
	}
	if (foreign.empty())
		return 0;
	std::string list;
	for (const std::string &path : foreign)
		list += " " + Printable(path);
	return Fail(1, "not removed, not made by qzprintconf:" + list);
}

// Bash completion is looked up by command name: give the instance one.
// Its folder may not exist yet (a fresh system has no
// /usr/local/share/bash-completion), so it is made as mkdir -p would,
// each folder made here readable by all whatever the umask: every user's
// shell looks there.
void AddCompletion(const Install &install, const std::string &name)
{
	if (!Exists(install.genericCompletion))
		return;
	const std::string &dir = install.completionDir;
	std::string why;
	for (std::size_t nSlash = dir.find('/', 1); why.empty();
	     nSlash = dir.find('/', nSlash + 1)) {
		const std::string part = dir.substr(0, nSlash);
		if (::mkdir(part.c_str(), 0755) == 0)
			(void)::chmod(part.c_str(), 0755);
		else if (errno != EEXIST)
			why = "cannot create " + part + ": " + std::strerror(errno);
		if (nSlash == std::string::npos)
			break;
	}
	const std::string own = dir + "/" + std::string(qz::kInstancePrefix) +
	    name;
	if (why.empty() && ::symlink(LinkTarget(dir,
	    install.genericCompletion).c_str(), own.c_str()) != 0)
		why = std::strerror(errno);
	if (!why.empty())
		std::fprintf(stderr, "qzprintconf-admin: no bash completion for "
		    "%s: %s\n", name.c_str(), why.c_str());
}

} // namespace

int ListInstances(const Install &install)
{
	DIR *pDir = ::opendir(install.instanceDir.c_str());
	if (pDir == nullptr)
		return errno == ENOENT ? 0 : Fail(1, "cannot read " +
		    install.instanceDir);
	std::vector<std::string> names;
	while (const dirent *pEntry = ::readdir(pDir)) {
		const std::string file = pEntry->d_name;
		const std::size_t nPrefix = qz::kInstancePrefix.size();
		if (file.compare(0, nPrefix, qz::kInstancePrefix) == 0 &&
		    file.size() > nPrefix)
			names.push_back(file.substr(nPrefix));
	}
	::closedir(pDir);
	std::sort(names.begin(), names.end());
	for (const std::string &name : names)
		std::printf("%s\n", name.c_str());
	return 0;
}

int AddInstance(const Install &install, const std::string &name,
    const char *pszFuncFile, const char *pszRcFile, const AddFlags &flags)
{
	const std::string generic = install.binDir + "/" + kGenericName;
	const std::string instance = InstancePath(install, name);
	if (!Exists(generic))
		return Fail(1, "no " + std::string(kGenericName) + " in " + install.binDir);
	if (Exists(instance))
		return Fail(kStatusConflict, "instance already exists: " + instance);
	const int nStatus = pszFuncFile != nullptr ?
	    InstallPrinterFiles(name, pszFuncFile, pszRcFile, flags) :
	    RequirePrinterFiles(name);
	if (nStatus != 0)
		return nStatus;
	if (::symlink(LinkTarget(install.instanceDir, generic).c_str(),
	    instance.c_str()) != 0) {
		const int nError = errno;
		// No half-added printer: files without an instance go again.
		if (pszFuncFile != nullptr)
			(void)RemovePrinterFiles(name);
		return Fail(1, "cannot create " + instance + ": " +
		    std::strerror(nError));
	}
	std::printf("created %s\n", instance.c_str());
	AddCompletion(install, name);
	return 0;
}

int RemoveInstance(const Install &install, const std::string &name,
    bool bPurge)
{
	const std::string instance = InstancePath(install, name);
	struct stat info;
	const bool bInstance = ::lstat(instance.c_str(), &info) == 0;
	// A printer whose instance is gone can still have its files purged.
	if (!bInstance && !bPurge)
		return Fail(kStatusConflict, "no such instance: " + instance);
	if (bInstance && !S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode))
		return Fail(kStatusConflict, "not an instance: " + instance);
	if (bInstance && !RemoveFile(instance))
		return Fail(1, "cannot remove " + instance + ": " +
		    std::strerror(errno));
	const std::string completion = install.completionDir + "/" +
	    std::string(qz::kInstancePrefix) + name;
	if (::lstat(completion.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
		(void)RemoveFile(completion);
	return bPurge ? RemovePrinterFiles(name) : 0;
}

} // namespace qzadmin
