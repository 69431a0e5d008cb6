// "list", "add" and "remove": the qzprintconf_<printer> links, and the
// printer's files under the printers root.
#include "instances.h"

#include "admin_files.h"
#include "admin_report.h"
#include "printer_access.h"
#include "printer_check.h"
#include "setup_report.h"

#include "folder_entries.h"
#include "printer_assembly.h"
#include "printer_purge.h"
#include "rcname_settle.h"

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
using qz::PrinterPlace;
using qz::Printable;
using qz::Probe;
using qz::ReadFolder;
namespace {

bool Exists(const std::string &path)
{
	struct stat info;
	return ::lstat(path.c_str(), &info) == 0;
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
int InstallPrinterFiles(const PrinterPlace &place, const char *pszFunc,
    const char *pszRc, const AddFlags &flags)
{
	const std::string name = place.szName;
	Access access;
	std::string func, rc, section;
	int nStatus = FindAccess(flags.bGroup, flags.group, &access);
	if (nStatus == 0)
		nStatus = PreparePrinterFiles(name, pszFunc, pszRc, flags.bForce,
		    &func, &rc, &section);
	if (nStatus == 0) {
		qz::SetupSteps steps;
		(void)qz::InstallPrinter(place, func, rc, access, &steps);
		nStatus = SaySteps(steps, name);
	}
	if (nStatus != 0)
		return nStatus;
	if (!section.empty())
		std::printf("section [%s] of %s renamed to [%s]\n",
		    Printable(section).c_str(), Escaped(pszRc).c_str(),
		    name.c_str());
	std::printf("created %s\ninstalled %s\ninstalled %s\n",
	    Escaped(place.szFolder).c_str(), Escaped(place.szFunc).c_str(),
	    Escaped(place.szRc).c_str());
	return 0;
}

// "add" without files adds an instance for files already in place.
int RequirePrinterFiles(const PrinterPlace &place)
{
	std::string missing;
	for (const char *pszPath : {place.szFunc, place.szRc}) {
		const int nFound = Probe(pszPath);
		if (nFound < 0)
			return FailOn(1, "cannot look for", pszPath);
		if (nFound == 0)
			missing += std::string(missing.empty() ? "" : " and ") +
			    Escaped(pszPath);
	}
	if (missing.empty())
		return 0;
	return Fail(kStatusConflict, "no printer files for " +
	    std::string(place.szName) + ": " +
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
std::string AddCompletion(const Install &install, const PrinterPlace &place)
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
	const std::string own = place.InstanceIn(dir);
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
	    "%s\n", place.szName, why.c_str());
	return "";
}

// Takes the printer this run installed out again, warnings said; 0, or -1
// with the failure recorded.
int Withdraw(const PrinterPlace &place)
{
	qz::SetupSteps steps;
	const int nWithdrawn = qz::WithdrawPrinter(place, &steps);
	(void)SaySteps(steps, place.szName);
	return nWithdrawn;
}

// What this run made before the instance, taken away again when the
// instance cannot be made: no half-added printer.
struct Made {
	bool bInstalled = false;  // the printer's files
	std::string rcname;       // the rcname file, when there was none
	std::string completion;   // the completion link
};

// Makes the instance link; on failure undoes what this run made.
int MakeInstance(const Install &install, const PrinterPlace &place,
    const Made &made)
{
	const std::string generic = install.binDir + "/" + kGenericName;
	const std::string instance = place.InstanceIn(install.instanceDir);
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
	if (made.bInstalled && Withdraw(place) != 0)
		return Fail(1, why + "; the printer's files stay in place: "
		    "qzprintconf-admin add " + std::string(place.szName) +
		    " adds its instance");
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
		PrinterPlace place;
		if (!qz::IsValidPrinterName(name) ||
		    std::binary_search(listed.begin(), listed.end(), name) ||
		    qz::PlacePrinter(name, &place) != 0 ||
		    Probe(place.szFunc) != 1 || Probe(place.szRc) != 1)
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

int AddInstance(const Install &install, const PrinterPlace &place,
    const char *pszFuncFile, const char *pszRcFile, const AddFlags &flags)
{
	const std::string generic = install.binDir + "/" + kGenericName;
	const std::string instance = place.InstanceIn(install.instanceDir);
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
	    InstallPrinterFiles(place, pszFuncFile, pszRcFile, flags) :
	    RequirePrinterFiles(place);
	if (nStatus != 0)
		return nStatus;
	// The rcname file is root's before any user's setting run can make it
	// theirs.
	bool bCreated = false;
	qz::SetupSteps steps;
	(void)qz::SettleSlot(place, &steps, &bCreated);
	nStatus = SaySteps(steps, place.szName);
	if (nStatus != 0) {
		if (made.bInstalled)
			(void)Withdraw(place);
		return nStatus;
	}
	if (bCreated)
		made.rcname = place.szRcname;
	// The completion link before the instance: a run killed between them
	// leaves a printer that "add PRINTER" completes.
	made.completion = AddCompletion(install, place);
	return MakeInstance(install, place, made);
}

int RemoveInstance(const Install &install, const PrinterPlace &place,
    bool bPurge)
{
	const std::string instance = place.InstanceIn(install.instanceDir);
	const std::string completion = place.InstanceIn(install.completionDir);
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
	if (!bPurge)
		return 0;
	qz::SetupSteps steps;
	(void)qz::PurgePrinter(place, &steps);
	return SaySteps(steps, place.szName);
}

} // namespace qzadmin
