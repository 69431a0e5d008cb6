// "list", "add" and "remove": the qzprintconf_<printer> links, and the
// printer's files under the printers root.
#include "admin.h"

#include "admin_files.h"
#include "durable_file.h"
#include "printer_files.h"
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

constexpr char kPrefix[] = "qzprintconf_";
constexpr char kGeneric[] = "qzprintconf";
constexpr char kSelectionHeader[] = "[SelectionItem]";

bool Exists(const std::string &path)
{
	struct stat info;
	return ::lstat(path.c_str(), &info) == 0;
}

std::string InstancePath(const Install &install, const std::string &name)
{
	return install.instanceDir + "/" + kPrefix + name;
}

// Links in the instance folder point at the generic executable: by name
// when it is beside them, by its full path otherwise.
std::string LinkTarget(const std::string &folder, const std::string &target)
{
	const std::string targetFolder = target.substr(0, target.rfind('/'));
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

// A capability file has a [SelectionItem] section with a known key; a
// settings file given in its place has neither.
bool LooksLikeCapabilityFile(const std::string &text)
{
	bool bInSection = false;
	std::size_t nStart = 0;
	while (nStart < text.size()) {
		std::size_t nEnd = text.find('\n', nStart);
		if (nEnd == std::string::npos)
			nEnd = text.size();
		std::string line;
		for (std::size_t i = nStart; i < nEnd; ++i) {
			if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
				line += text[i];
		}
		nStart = nEnd + 1;
		if (!line.empty() && line[0] == '[') {
			bInSection = line == kSelectionHeader;
		} else if (bInSection && line.find('=') != std::string::npos) {
			char szValue[QZ_VALUE_SIZE];
			if (line.size() < QZ_LINE_SIZE &&
			    SplitParamLine(line.c_str(), szValue) >= 0)
				return true;
		}
	}
	return false;
}

// The settings file as the tool writes it, under the new printer's name.
int SettingsText(std::string *pText)
{
	pText->assign("[").append(g_RcInfo.szSection).append("]\n");
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		char szLine[128];
		if (WriteParamLine(szLine, sizeof szLine, nRow, &g_RcInfo) < 0)
			return Fail(1, "the settings file has no value for " +
			    std::string(g_RcInfo.pParams[nRow].pszKey));
		pText->append(szLine);
	}
	return 0;
}

// Checks both files with the store, then prepares what is installed: the
// capability file as it is, the settings file as the tool writes it.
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
	if (!LooksLikeCapabilityFile(*pFunc))
		return Fail(kStatusUsage, Printable(pszFunc) + " is not a "
		    "capability file: it has no [SelectionItem] section with a "
		    "known key (were the two files given in the wrong order?)");
	const int nStatus = LoadPrinterFrom(name, pszFunc, pszRc, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;
	if (name != g_RcInfo.szSection) {
		*pSection = g_RcInfo.szSection;
		std::snprintf(g_RcInfo.szSection, QZ_NAME_SIZE, "%s", name.c_str());
	}
	return SettingsText(pRc);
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
	const std::string inf(szFunc, std::strrchr(szFunc, '/'));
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
	if (qz::CreateFileDurably(szRc, rc, 0666) != 0) {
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
	(void)::unlink(szFunc);
	(void)::unlink(szRc);
	(void)::unlink((std::string(szRc) + ".old").c_str());
	std::string inf(szFunc, std::strrchr(szFunc, '/'));
	(void)::rmdir(inf.c_str());
	(void)::rmdir(inf.substr(0, inf.rfind('/')).c_str());
}

// Bash completion is looked up by command name: give the instance one.
void AddCompletion(const Install &install, const std::string &name)
{
	if (!Exists(install.genericCompletion))
		return;
	const std::string own = install.completionDir + "/" + kPrefix + name;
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
		if (file.rfind(kPrefix, 0) == 0 && file.size() > sizeof kPrefix - 1)
			names.push_back(file.substr(sizeof kPrefix - 1));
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
	const std::string generic = install.binDir + "/" + kGeneric;
	const std::string instance = InstancePath(install, name);
	if (!Exists(generic))
		return Fail(1, "no " + std::string(kGeneric) + " in " + install.binDir);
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
	const std::string completion = install.completionDir + "/" + kPrefix + name;
	if (::lstat(completion.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
		(void)::unlink(completion.c_str());
	if (bPurge)
		RemovePrinterFiles(name);
	return 0;
}

} // namespace qzadmin
