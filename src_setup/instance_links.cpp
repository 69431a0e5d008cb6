// Making and removing a printer's instance and completion links
// (instance_links.h).
#include "instance_links.h"

#include "folder_entries.h"
#include "printer_assembly.h"

#include "failure.h"
#include "file_paths.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

// What a symbolic link says; empty when there is none.
std::string LinkText(const std::string &path)
{
	char szTarget[PATH_MAX];
	const ssize_t n = ::readlink(path.c_str(), szTarget, sizeof szTarget);
	return n > 0 ? std::string(szTarget, static_cast<std::size_t>(n)) : "";
}

// Links in the instance folder point at the generic executable: by name
// when it is beside them, by its full path otherwise.
std::string LinkTarget(const std::string &folder, const std::string &target)
{
	const std::string_view targetFolder = FolderOf(target);
	return targetFolder == folder ? target.substr(target.rfind('/') + 1) :
	    target;
}

std::string GenericPath(const Install &install)
{
	return install.binDir + "/" + kGenericName;
}

// Removes an instance or completion link and syncs its folder.
int RemoveLink(const std::string &path, SetupSteps *pSteps)
{
	if (::unlink(path.c_str()) != 0) {
		(void)Fail("unlink");
		return pSteps->Failed(StepAct::kRemove, path);
	}
	pSteps->Add(StepKind::kRemoved, path);
	pSteps->SyncFolder(std::string(FolderOf(path)));
	return 0;
}

// Makes the folder as mkdir -p would, each folder made here readable by
// all whatever the umask: every user's shell looks there.  Returns 0, or
// -1 with the failure recorded and *pFailed the folder it was about.
int MakeFoldersReadable(const std::string &dir, std::string *pFailed,
    SetupSteps *pSteps)
{
	for (std::size_t nSlash = dir.find('/', 1); ;
	     nSlash = dir.find('/', nSlash + 1)) {
		const std::string part = dir.substr(0, nSlash);
		if (::mkdir(part.c_str(), 0755) == 0) {
			(void)::chmod(part.c_str(), 0755);
			pSteps->SyncFolder(std::string(FolderOf(part)));
		} else if (errno != EEXIST) {
			*pFailed = part;
			return Fail("mkdir");
		}
		if (nSlash == std::string::npos)
			return 0;
	}
}

// Bash completion is looked up by command name: give the instance one.
// Its folder may not exist yet (a fresh system has no
// /usr/local/share/bash-completion).  Returns the link it made, to be
// taken away again if the instance cannot be made; empty when none.
std::string AddCompletion(const Install &install, const PrinterPlace &place,
    SetupSteps *pSteps)
{
	struct stat info;
	if (::lstat(install.genericCompletion.c_str(), &info) != 0)
		return "";
	const std::string &dir = install.completionDir;
	std::string failed;
	if (MakeFoldersReadable(dir, &failed, pSteps) != 0) {
		pSteps->Warned(StepKind::kNoCompletion, failed);
		return "";
	}
	const std::string own = place.InstanceIn(dir);
	const std::string target = LinkTarget(dir, install.genericCompletion);
	if (::symlink(target.c_str(), own.c_str()) == 0) {
		pSteps->SyncFolder(dir);
		pSteps->Add(StepKind::kCreated, own);
		return own;
	}
	if (errno != EEXIST || LinkText(own) != target) {
		(void)Fail("symlink");
		pSteps->Warned(StepKind::kNoCompletion, own);
	}
	return "";
}

// Takes away what this run made before the instance it could not make,
// then fails with the instance's own cause.
int Undo(const PrinterPlace &place, const MadeForInstance &made,
    const std::string &completion, const std::string &instance,
    SetupSteps *pSteps)
{
	const Failure cause = LastFailure();
	if (!completion.empty())
		(void)::unlink(completion.c_str());
	if (!made.rcname.empty())
		(void)::unlink(made.rcname.c_str());
	const bool bStay = made.bInstalled &&
	    WithdrawPrinter(place, pSteps) != 0;
	(void)FailWith(cause.pszCall, cause.nErrno);
	return bStay ? pSteps->Refused(StepKind::kFilesStay, instance) :
	    pSteps->Failed(StepAct::kCreate, instance);
}

} // namespace

int CheckNewInstance(const Install &install, const PrinterPlace &place,
    SetupSteps *pSteps)
{
	const std::string generic = GenericPath(install);
	const std::string instance = place.InstanceIn(install.instanceDir);
	const int nGeneric = Probe(generic), nInstance = Probe(instance);
	if (nGeneric < 0 || nInstance < 0)
		return pSteps->Failed(StepAct::kLookFor,
		    nGeneric < 0 ? generic : instance);
	if (nGeneric == 0)
		return pSteps->Refused(StepKind::kNoGeneric, install.binDir);
	if (nInstance == 1)
		return pSteps->Refused(StepKind::kInstanceExists, instance);
	return 0;
}

int RequirePrinterFiles(const PrinterPlace &place, SetupSteps *pSteps)
{
	std::vector<std::string> missing;
	for (const char *pszPath : {place.szFunc, place.szRc}) {
		const int nFound = Probe(pszPath);
		if (nFound < 0)
			return pSteps->Failed(StepAct::kLookFor, pszPath);
		if (nFound == 0)
			missing.push_back(pszPath);
	}
	for (const std::string &path : missing)
		(void)pSteps->Refused(StepKind::kFileMissing, path);
	return missing.empty() ? 0 : -1;
}

int LinkInstance(const Install &install, const PrinterPlace &place,
    const MadeForInstance &made, SetupSteps *pSteps)
{
	// The completion link before the instance: a run killed between them
	// leaves a printer that "add PRINTER" completes.
	const std::string completion = AddCompletion(install, place, pSteps);
	const std::string instance = place.InstanceIn(install.instanceDir);
	if (::symlink(LinkTarget(install.instanceDir,
	    GenericPath(install)).c_str(), instance.c_str()) != 0) {
		(void)Fail("symlink");
		return Undo(place, made, completion, instance, pSteps);
	}
	pSteps->SyncFolder(install.instanceDir);
	pSteps->Add(StepKind::kCreated, instance);
	return 0;
}

int UnlinkInstance(const Install &install, const PrinterPlace &place,
    bool bPurge, SetupSteps *pSteps)
{
	const std::string instance = place.InstanceIn(install.instanceDir);
	const std::string completion = place.InstanceIn(install.completionDir);
	struct stat info;
	const int nInstance = Probe(instance, &info);
	if (nInstance < 0)
		return pSteps->Failed(StepAct::kLookFor, instance);
	if (nInstance == 0 && !bPurge)
		return pSteps->Refused(StepKind::kNoInstance, instance);
	if (nInstance == 1 && !S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode))
		return pSteps->Refused(StepKind::kNotInstance, instance);
	if (nInstance == 1 && RemoveLink(instance, pSteps) != 0)
		return -1;
	const int nCompletion = Probe(completion, &info);
	if (nCompletion < 0)
		return pSteps->Failed(StepAct::kLookFor, completion);
	if (nCompletion == 1 && S_ISLNK(info.st_mode))
		return RemoveLink(completion, pSteps);
	return 0;
}

} // namespace qz
