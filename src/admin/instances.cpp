// "list", "add" and "remove": the qzprintconf_<printer> links, and the
// printer's files under the printers root.
#include "instances.h"

#include "admin_files.h"
#include "admin_report.h"
#include "durable_file.h"
#include "file_paths.h"
#include "printer_name.h"
#include "printer_paths.h"
#include "quoting.h"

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

// The printer's folders: mkdir -p, with the last one's mode.
int MakePrinterDirs(const std::string &inf, mode_t nMode)
{
	for (std::size_t nSlash = inf.find('/', 1);;
	     nSlash = inf.find('/', nSlash + 1)) {
		const std::string dir = inf.substr(0, nSlash);
		if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
			return Fail(1, "cannot create " + dir + ": " +
			    std::strerror(errno));
		if (nSlash == std::string::npos)
			break;
	}
	if (::chmod(inf.c_str(), nMode) != 0)
		return Fail(1, "cannot set the mode of " + inf + ": " +
		    std::strerror(errno));
	return 0;
}

// Checks both files with the store, then prepares what is installed: the
// capability file as it is, the settings file as the store writes it.
// *pSection is the settings file's own section name when it was not the
// printer's.
int PreparePrinterFiles(const std::string &name, const char *pszFunc,
    const char *pszRc, std::string *pFunc, std::string *pRc,
    std::string *pSection)
{
	std::string why;
	if (ReadSmallFile(pszFunc, kDataFileMax, pFunc, &why) != 0)
		return Fail(1, "cannot read " + Printable(pszFunc) + ": " + why);
	if (ReadSmallFile(pszRc, kDataFileMax, nullptr, &why) != 0)
		return Fail(1, "cannot read " + Printable(pszRc) + ": " + why);
	// A settings file given in its place has no known key in such a
	// section.
	FuncFileReport report{};
	int nStatus = qz::TakePrinterName(name, &g_RcInfo);
	if (nStatus == 0)
		nStatus = LoadFuncFileReport(pszFunc, &g_RcInfo, &report);
	if (nStatus != 0)
		return nStatus;
	if (report.nKnownEntries == 0)
		return Fail(kStatusUsage, Printable(pszFunc) + " is not a "
		    "capability file: it has no [SelectionItem] section with a "
		    "known key (were the two files given in the wrong order?)");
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

// Who may set options: everybody (folder 0777, as the 0666 settings file
// promises), or the members of a group (root:group, 2775).
int InfMode(const AddFlags &flags, mode_t *pnMode, gid_t *pnGroup)
{
	*pnMode = 0777;
	*pnGroup = static_cast<gid_t>(-1);
	if (!flags.bGroup)
		return 0;
	const group *pGroup = ::getgrnam(flags.group.c_str());
	if (pGroup == nullptr)
		return Fail(kStatusUsage, "no such group: " + Quoted(flags.group));
	*pnMode = 02775;
	*pnGroup = pGroup->gr_gid;
	return 0;
}

// Copies the files in, refusing to replace any; returns a status.
int InstallPrinterFiles(const std::string &name, const char *pszFunc,
    const char *pszRc, const AddFlags &flags)
{
	mode_t nMode;
	gid_t nGroup;
	std::string func, rc, section;
	int nStatus = InfMode(flags, &nMode, &nGroup);
	if (nStatus == 0)
		nStatus = PreparePrinterFiles(name, pszFunc, pszRc, &func, &rc,
		    &section);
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
	const std::string inf(qz::FolderOf(szFunc));
	nStatus = MakePrinterDirs(inf, nMode);
	if (nStatus == 0 && nGroup != static_cast<gid_t>(-1) &&
	    ::chown(inf.c_str(), static_cast<uid_t>(-1), nGroup) != 0)
		nStatus = Fail(1, "cannot give " + inf + " to group " +
		    flags.group + ": " + std::strerror(errno));
	if (nStatus != 0)
		return nStatus;
	// The check above is for the message; the creation itself refuses a
	// file that appeared since, so nothing is ever replaced.
	if (qz::CreateFileDurably(szFunc, func, 0644) != 0)
		return FailToCreate(szFunc);
	if (qz::CreateFileDurably(szRc, rc, QZ_SETTINGS_MODE) != 0) {
		const int nFailure = FailToCreate(szRc);
		(void)::unlink(szFunc);
		return nFailure;
	}
	if (!section.empty())
		std::printf("section [%s] of %s renamed to [%s]\n",
		    Printable(section).c_str(), Printable(pszRc).c_str(),
		    name.c_str());
	std::printf("installed %s\ninstalled %s\n", szFunc, szRc);
	return 0;
}

// Removes the printer's files and its folders, when they hold nothing
// else.
void RemovePrinterFiles(const std::string &name)
{
	char szFunc[qz::kPathSize];
	char szRc[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc))
		return;
	char szBackup[qz::kPathSize + sizeof qz::kBackupSuffix];
	(void)::unlink(szFunc);
	(void)::unlink(szRc);
	if (qz::BuildBackupPath(szRc, szBackup))
		(void)::unlink(szBackup);
	const std::string inf(qz::FolderOf(szFunc));
	(void)::rmdir(inf.c_str());
	(void)::rmdir(std::string(qz::FolderOf(inf)).c_str());
}

// Bash completion is looked up by command name: give the instance one.
void AddCompletion(const Install &install, const std::string &name)
{
	if (!Exists(install.genericCompletion))
		return;
	const std::string own = install.completionDir + "/" +
	    std::string(qz::kInstancePrefix) + name;
	if (::symlink(LinkTarget(install.completionDir,
	    install.genericCompletion).c_str(), own.c_str()) != 0)
		std::fprintf(stderr, "qzprintconf-admin: no bash completion for "
		    "%s: %s\n", name.c_str(), std::strerror(errno));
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
	if (pszFuncFile != nullptr) {
		const int nStatus = InstallPrinterFiles(name, pszFuncFile, pszRcFile,
		    flags);
		if (nStatus != 0)
			return nStatus;
	}
	if (::symlink(LinkTarget(install.instanceDir, generic).c_str(),
	    instance.c_str()) != 0) {
		const int nError = errno;
		// No half-added printer: files without an instance go again.
		if (pszFuncFile != nullptr)
			RemovePrinterFiles(name);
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
	if (::lstat(instance.c_str(), &info) != 0)
		return Fail(kStatusConflict, "no such instance: " + instance);
	if (!S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode))
		return Fail(kStatusConflict, "not an instance: " + instance);
	if (::unlink(instance.c_str()) != 0)
		return Fail(1, "cannot remove " + instance + ": " +
		    std::strerror(errno));
	const std::string completion = install.completionDir + "/" +
	    std::string(qz::kInstancePrefix) + name;
	if (::lstat(completion.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
		(void)::unlink(completion.c_str());
	if (bPurge)
		RemovePrinterFiles(name);
	return 0;
}

} // namespace qzadmin
