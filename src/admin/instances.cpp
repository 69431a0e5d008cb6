// "list", "add" and "remove": the qzprintconf_<printer> links, and the
// printer's files under the printers root.
#include "instances.h"

#include "admin_files.h"
#include "admin_report.h"
#include "folder_entries.h"
#include "printer_access.h"
#include "printer_assembly.h"
#include "printer_check.h"
#include "printer_purge.h"
#include "rcname_slot.h"

#include "failure.h"
#include "file_paths.h"
#include "printer_name.h"
#include "printer_paths.h"
#include "quoting.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qzadmin {

using qz::Escaped;
using qz::Printable;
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

// What a symbolic link says; empty when there is none.
std::string LinkText(const std::string &path)
{
	char szTarget[PATH_MAX];
	const ssize_t n = ::readlink(path.c_str(), szTarget, sizeof szTarget);
	return n > 0 ? std::string(szTarget, static_cast<std::size_t>(n)) : "";
}

// Removes an instance or completion link and syncs its folder, saying so;
// 0, or 1, said with the cause.
int RemoveLink(const std::string &path)
{
	if (::unlink(path.c_str()) != 0) {
		(void)qz::Fail("unlink");
		return FailOn(1, "cannot remove", path);
	}
	std::printf("removed %s\n", Escaped(path).c_str());
	SyncFolderOrWarn(std::string(qz::FolderOf(path)));
	return 0;
}

// Links in the instance folder point at the generic executable: by name
// when it is beside them, by its full path otherwise.
std::string LinkTarget(const std::string &folder, const std::string &target)
{
	const std::string_view targetFolder = qz::FolderOf(target);
	return targetFolder == folder ? target.substr(target.rfind('/') + 1) :
	    target;
}

// Reads both files once, checks those very bytes with the store, and
// prepares what is installed: the capability file as read, the settings
// file as the store writes what it read.  *pSection is the settings file's
// own section name when it was not the printer's.
int PreparePrinterFiles(const std::string &name, const char *pszFunc,
    const char *pszRc, bool bForce, std::string *pFunc, std::string *pRc,
    std::string *pSection)
{
	std::string rcText;
	int nStatus = ReadInputFile(pszFunc, pFunc);
	if (nStatus == 0)
		nStatus = ReadInputFile(pszRc, &rcText);
	if (nStatus == 0)
		nStatus = qz::TakePrinterName(name, &g_RcInfo);
	// A settings file given in its place has no known key in such a
	// section.
	std::vector<Finding> findings;
	int nKnown = 0;
	if (nStatus == 0)
		nStatus = CheckCapabilityText(pszFunc, *pFunc, &findings, &nKnown);
	if (nStatus != 0)
		return nStatus;
	if (nKnown == 0)
		return Fail(kStatusUsage, Escaped(pszFunc) + " is not a "
		    "capability file: it has no [SelectionItem] section with a "
		    "known key (were the two files given in the wrong order?)");
	if (!findings.empty() && !bForce) {
		PrintFindings(findings);
		return Fail(kStatusUsage, Escaped(pszFunc) + ": the tool cannot "
		    "use the lines above as written; mend them, or give --force");
	}
	const DataSource source{-1, rcText.data(), rcText.size(), pszRc};
	nStatus = LoadRcSource(&source, &g_RcInfo, nullptr);
	if (nStatus != 0)
		return nStatus;
	if (name != g_RcInfo.szSection) {
		*pSection = g_RcInfo.szSection;
		std::snprintf(g_RcInfo.szSection, QZ_NAME_SIZE, "%s", name.c_str());
	}
	char szText[QZ_RC_TEXT_SIZE];
	const int nLength = FormatRcFile(szText, sizeof szText, &g_RcInfo);
	if (nLength < 0)
		return Fail(1, Escaped(pszRc) + " has no valid value for some "
		    "option");
	pRc->assign(szText, static_cast<std::size_t>(nLength));
	return 0;
}

// Installs the printer from the two files, refusing to replace anything;
// returns a status.
int InstallPrinterFiles(const std::string &name, const char *pszFunc,
    const char *pszRc, const AddFlags &flags)
{
	Access access;
	std::string func, rc, section;
	int nStatus = FindAccess(flags.bGroup, flags.group, &access);
	if (nStatus == 0)
		nStatus = PreparePrinterFiles(name, pszFunc, pszRc, flags.bForce,
		    &func, &rc, &section);
	if (nStatus == 0)
		nStatus = InstallPrinter(name, func, rc, access);
	if (nStatus != 0)
		return nStatus;
	char szFunc[qz::kPathSize], szRc[qz::kPathSize];
	(void)qz::BuildFuncPath(name.c_str(), szFunc);
	(void)qz::BuildRcPath(name.c_str(), szRc);
	if (!section.empty())
		std::printf("section [%s] of %s renamed to [%s]\n",
		    Printable(section).c_str(), Escaped(pszRc).c_str(),
		    name.c_str());
	const std::string folder(qz::FolderOf(std::string(qz::FolderOf(szFunc))));
	std::printf("created %s\ninstalled %s\ninstalled %s\n",
	    Escaped(folder).c_str(), Escaped(szFunc).c_str(),
	    Escaped(szRc).c_str());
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
		const int nFound = Probe(pszPath);
		if (nFound < 0)
			return FailOn(1, "cannot look for", pszPath);
		if (nFound == 0)
			missing += std::string(missing.empty() ? "" : " and ") +
			    Escaped(pszPath);
	}
	if (missing.empty())
		return 0;
	return Fail(kStatusConflict, "no printer files for " + name + ": " +
	    missing + " missing; give CAPABILITY-FILE SETTINGS-FILE to install "
	    "them");
}

// Bash completion is looked up by command name: give the instance one.
// Its folder may not exist yet (a fresh system has no
// /usr/local/share/bash-completion), so it is made as mkdir -p would,
// each folder made here readable by all whatever the umask: every user's
// shell looks there.  A link an interrupted "add" made already is kept.
// Returns the link it made, to be taken away again if the instance cannot
// be made; empty when none.
std::string AddCompletion(const Install &install, const std::string &name)
{
	if (!Exists(install.genericCompletion))
		return "";
	const std::string &dir = install.completionDir;
	std::string why;
	for (std::size_t nSlash = dir.find('/', 1); why.empty();
	     nSlash = dir.find('/', nSlash + 1)) {
		const std::string part = dir.substr(0, nSlash);
		if (::mkdir(part.c_str(), 0755) == 0) {
			(void)::chmod(part.c_str(), 0755);
			SyncFolderOrWarn(std::string(qz::FolderOf(part)));
		} else if (errno != EEXIST) {
			(void)qz::Fail("mkdir");
			why = FileFailure("cannot create", part);
		}
		if (nSlash == std::string::npos)
			break;
	}
	const std::string own = dir + "/" + std::string(qz::kInstancePrefix) +
	    name;
	const std::string target = LinkTarget(dir, install.genericCompletion);
	if (why.empty() && ::symlink(target.c_str(), own.c_str()) == 0) {
		SyncFolderOrWarn(dir);
		std::printf("created %s\n", Escaped(own).c_str());
		return own;
	}
	if (why.empty() && errno == EEXIST && LinkText(own) == target)
		return "";
	if (why.empty()) {
		(void)qz::Fail("symlink");
		why = FileFailure("cannot create", own);
	}
	std::fprintf(stderr, "qzprintconf-admin: no bash completion for %s: "
	    "%s\n", name.c_str(), why.c_str());
	return "";
}

// What this run made before the instance, taken away again when the
// instance cannot be made: no half-added printer.
struct Made {
	bool bInstalled = false;  // the printer's files
	std::string rcname;       // the rcname file, when there was none
	std::string completion;   // the completion link
};

// Makes the instance link; on failure undoes what this run made.
int MakeInstance(const Install &install, const std::string &name,
    const Made &made)
{
	const std::string generic = install.binDir + "/" + kGenericName;
	const std::string instance = InstancePath(install, name);
	if (::symlink(LinkTarget(install.instanceDir, generic).c_str(),
	    instance.c_str()) == 0) {
		SyncFolderOrWarn(install.instanceDir);
		std::printf("created %s\n", Escaped(instance).c_str());
		return 0;
	}
	(void)qz::Fail("symlink");
	const std::string why = FileFailure("cannot create", instance);
	if (!made.completion.empty())
		(void)::unlink(made.completion.c_str());
	if (!made.rcname.empty())
		(void)::unlink(made.rcname.c_str());
	if (made.bInstalled && WithdrawPrinter(name) != 0)
		return Fail(1, why + "; the printer's files stay in place: "
		    "qzprintconf-admin add " + name + " adds its instance");
	return Fail(1, why);
}

// Printers whose folder holds both files but whose instance is gone (a
// package purged and installed again keeps the printers root): named on
// standard error, so that standard output stays one instance a line for
// the scripts and the completion that read it.
void WarnOfPrintersWithoutInstance(const std::vector<std::string> &listed)
{
	std::vector<std::string> folders;
	if (ReadFolder(qz::PrintersRoot(), &folders) != 0) {
		Warn(FileFailure("cannot read", qz::PrintersRoot()));
		return;
	}
	std::sort(folders.begin(), folders.end());
	for (const std::string &name : folders) {
		char szFunc[qz::kPathSize], szRc[qz::kPathSize];
		if (!qz::IsValidPrinterName(name) ||
		    std::binary_search(listed.begin(), listed.end(), name) ||
		    !qz::BuildFuncPath(name.c_str(), szFunc) ||
		    !qz::BuildRcPath(name.c_str(), szRc) ||
		    Probe(szFunc) != 1 || Probe(szRc) != 1)
			continue;
		Warn("printer " + name + " has its files but no instance; "
		    "\"qzprintconf-admin add " + name + "\" restores it");
	}
}

} // namespace

int ListInstances(const Install &install)
{
	std::vector<std::string> files, names;
	if (ReadFolder(install.instanceDir, &files) != 0)
		return FailOn(1, "cannot read", install.instanceDir);
	for (const std::string &file : files) {
		const std::size_t nPrefix = qz::kInstancePrefix.size();
		if (file.compare(0, nPrefix, qz::kInstancePrefix) == 0 &&
		    file.size() > nPrefix)
			names.push_back(file.substr(nPrefix));
	}
	std::sort(names.begin(), names.end());
	for (const std::string &name : names)
		std::printf("%s\n", Escaped(name).c_str());
	WarnOfPrintersWithoutInstance(names);
	return 0;
}

int AddInstance(const Install &install, const std::string &name,
    const char *pszFuncFile, const char *pszRcFile, const AddFlags &flags)
{
	const std::string generic = install.binDir + "/" + kGenericName;
	const std::string instance = InstancePath(install, name);
	const int nGeneric = Probe(generic), nInstance = Probe(instance);
	if (nGeneric < 0 || nInstance < 0)
		return FailOn(1, "cannot look for", nGeneric < 0 ? generic : instance);
	if (nGeneric == 0)
		return Fail(1, "no " + std::string(kGenericName) + " in " +
		    Escaped(install.binDir));
	if (nInstance == 1)
		return Fail(kStatusConflict, "instance already exists: " +
		    Escaped(instance));
	Made made;
	made.bInstalled = pszFuncFile != nullptr;
	int nStatus = made.bInstalled ?
	    InstallPrinterFiles(name, pszFuncFile, pszRcFile, flags) :
	    RequirePrinterFiles(name);
	if (nStatus != 0)
		return nStatus;
	// The rcname file is root's before any user's setting run can make it
	// theirs.
	bool bCreated = false;
	nStatus = SettleSlot(name, &bCreated);
	if (nStatus != 0) {
		if (made.bInstalled)
			(void)WithdrawPrinter(name);
		return nStatus;
	}
	if (bCreated) {
		char szRcname[qz::kPathSize];
		(void)qz::BuildRcnamePath(name.c_str(), szRcname);
		made.rcname = szRcname;
	}
	// The completion link before the instance: a run killed between them
	// leaves a printer that "add PRINTER" completes.
	made.completion = AddCompletion(install, name);
	return MakeInstance(install, name, made);
}

int RemoveInstance(const Install &install, const std::string &name,
    bool bPurge)
{
	const std::string instance = InstancePath(install, name);
	const std::string completion = install.completionDir + "/" +
	    std::string(qz::kInstancePrefix) + name;
	struct stat info, completionInfo;
	const int nInstance = Probe(instance, &info);
	if (nInstance < 0)
		return FailOn(1, "cannot look for", instance);
	// A printer whose instance is gone can still have its files purged.
	if (nInstance == 0 && !bPurge)
		return Fail(kStatusConflict, "no such instance: " + Escaped(instance));
	if (nInstance == 1 && !S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode))
		return Fail(kStatusConflict, "not an instance: " + Escaped(instance));
	if (nInstance == 1 && RemoveLink(instance) != 0)
		return 1;
	const int nCompletion = Probe(completion, &completionInfo);
	if (nCompletion < 0)
		return FailOn(1, "cannot look for", completion);
	if (nCompletion == 1 && S_ISLNK(completionInfo.st_mode) &&
	    RemoveLink(completion) != 0)
		return 1;
	return bPurge ? PurgePrinter(name) : 0;
}

} // namespace qzadmin
