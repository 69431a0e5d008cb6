// Assembling a printer's folder beside its place and moving it in.
#include "printer_assembly.h"

#include "folder_entries.h"

#include "durable_create.h"
#include "durable_folder.h"
#include "failure.h"
#include "file_paths.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qz {

namespace {

constexpr char kAssemblyPrefix[] = ".qzadd.";
constexpr std::size_t kRandomLength = 6;

// Removes everything in the folder fdDir holds, nDepth folders deep, never
// following a link.  What cannot go stays: the caller's rmdir then fails.
void EmptyFolder(int fdDir, int nDepth)
{
	std::vector<std::string> entries;
	(void)ReadFolder(fdDir, &entries);
	for (const std::string &entry : entries) {
		if (::unlinkat(fdDir, entry.c_str(), 0) == 0 || errno != EISDIR ||
		    nDepth == 0)
			continue;
		const UniqueFd sub(::openat(fdDir, entry.c_str(),
		    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
		if (sub.IsOpen())
			EmptyFolder(sub.Get(), nDepth - 1);
		(void)::unlinkat(fdDir, entry.c_str(), AT_REMOVEDIR);
	}
}

// Removes an assembly folder (the printer's folder and its "inf").
void RemoveAssembly(const std::string &path)
{
	ErrnoKeeper keep;
	const UniqueFd dir(::open(path.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	if (dir.IsOpen())
		EmptyFolder(dir.Get(), 1);
	(void)::rmdir(path.c_str());
}

std::string AssemblyPrefix(const PrinterPlace &place)
{
	return kAssemblyPrefix + std::string(place.szName) + ".";
}

// A name for a new assembly folder, for mkdtemp().
std::string AssemblyTemplate(const PrinterPlace &place)
{
	return std::string(PrintersRoot()) + "/" + AssemblyPrefix(place) + "XXXXXX";
}

// What an earlier "add" of this printer left when it was killed.
void RemoveStaleAssemblies(const PrinterPlace &place)
{
	const std::string prefix = AssemblyPrefix(place), root = std::string(PrintersRoot());
	std::vector<std::string> entries;
	(void)ReadFolder(root, &entries);
	for (const std::string &entry : entries) {
		if (entry.size() == prefix.size() + kRandomLength &&
		    entry.compare(0, prefix.size(), prefix) == 0)
			RemoveAssembly(root + "/" + entry);
	}
}

// A fresh, empty assembly folder for the printer, only this user's.
int NewAssembly(const PrinterPlace &place, std::string *pPath,
    SetupSteps *pSteps)
{
	std::string path = AssemblyTemplate(place);
	if (::mkdtemp(&path[0]) == nullptr) {
		(void)Fail("mkdtemp");
		return pSteps->Failed(StepAct::kCreateIn, std::string(PrintersRoot()));
	}
	*pPath = path;
	return 0;
}

// The printers root and the folders above it, made as mkdir -p would, each
// new one readable by all whatever the umask, and synced into its parent.
int MakeRoot(const std::string &root, SetupSteps *pSteps)
{
	for (std::size_t nSlash = root.find('/', 1);;
	     nSlash = root.find('/', nSlash + 1)) {
		const std::string dir = root.substr(0, nSlash);
		if (::mkdir(dir.c_str(), 0755) == 0) {
			if (::chmod(dir.c_str(), 0755) != 0) {
				(void)Fail("chmod");
				return pSteps->Failed(StepAct::kSetMode, dir);
			}
			pSteps->SyncFolder(std::string(FolderOf(dir)));
			pSteps->Add(StepKind::kCreated, dir);
		} else if (errno != EEXIST) {
			(void)Fail("mkdir");
			return pSteps->Failed(StepAct::kCreate, dir);
		}
		if (nSlash == std::string::npos)
			return 0;
	}
}

int SetFolder(const std::string &path, const FileAccess &access,
    SetupSteps *pSteps)
{
	const UniqueFd dir(::open(path.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	if (!dir.IsOpen())
		(void)Fail("open");
	else if (::fchown(dir.Get(), access.nUid, access.nGid) != 0)
		(void)Fail("fchown");
	else if (::fchmod(dir.Get(), access.nMode) != 0)
		(void)Fail("fchmod");
	else
		return 0;
	return pSteps->Failed(StepAct::kGiveAccess, path);
}

// One of the printer's files, made in the assembly's "inf" under the name
// it has in the printer's.
int CreateFile(const std::string &inf, const char *pszFile,
    const std::string &content, const FileAccess &access, SetupSteps *pSteps)
{
	const std::string path = inf + std::strrchr(pszFile, '/');
	// "inf" is synced once it holds both files (Assemble()), and said if it
	// cannot be: a failed sync in here is made good there.
	if (CreateFileDurably(path.c_str(), content, access) == 0)
		return 0;
	return pSteps->Failed(StepAct::kWrite, path);
}

// Fills the assembly folder: "inf" with both files, then every owner and
// mode, then the syncs (the files were synced as they were made).
int Assemble(const std::string &assembly, const PrinterPlace &place,
    const std::string &func, const std::string &rc, const Access &access,
    SetupSteps *pSteps)
{
	const std::string inf = assembly + "/inf";
	if (::mkdir(inf.c_str(), 0700) != 0) {
		(void)Fail("mkdir");
		return pSteps->Failed(StepAct::kCreate, inf);
	}
	int nStatus = CreateFile(inf, place.szFunc, func, FuncFileAccess(access),
	    pSteps);
	if (nStatus == 0)
		nStatus = CreateFile(inf, place.szRc, rc, SettingsFileAccess(access),
		    pSteps);
	if (nStatus == 0)
		nStatus = SetFolder(inf, FolderAccess(access), pSteps);
	if (nStatus == 0)
		nStatus = SetFolder(assembly, FolderAccess(Access()), pSteps);
	if (nStatus == 0) {
		pSteps->SyncFolder(inf);
		pSteps->SyncFolder(assembly);
	}
	return nStatus;
}

// Why the printer's folder, which exists, cannot be added again.
int RefuseExisting(const PrinterPlace &place, SetupSteps *pSteps)
{
	const bool bFunc = Probe(place.szFunc) == 1, bRc = Probe(place.szRc) == 1;
	if (bFunc && bRc)
		return pSteps->Refused(StepKind::kBothFilesExist, place.szFunc);
	if (bFunc || bRc)
		return pSteps->Refused(StepKind::kFileExists,
		    bFunc ? place.szFunc : place.szRc);
	return pSteps->Refused(StepKind::kFolderExists, place.szFolder);
}

} // namespace

int InstallPrinter(const PrinterPlace &place, const std::string &func,
    const std::string &rc, const Access &access, SetupSteps *pSteps)
{
	switch (Probe(place.szFolder)) {
	case 0:
		break;
	case 1:
		return RefuseExisting(place, pSteps);
	default:
		return pSteps->Failed(StepAct::kLookFor, place.szFolder);
	}
	const std::string root = std::string(PrintersRoot());
	if (MakeRoot(root, pSteps) != 0)
		return -1;
	RemoveStaleAssemblies(place);
	std::string assembly;
	if (NewAssembly(place, &assembly, pSteps) != 0)
		return -1;
	int nStatus = Assemble(assembly, place, func, rc, access, pSteps);
	if (nStatus == 0 && MoveFolderIn(assembly.c_str(), place.szFolder) != 0) {
		const int nError = LastFailure().nErrno;
		nStatus = nError == EEXIST || nError == ENOTEMPTY ?
		    RefuseExisting(place, pSteps) :
		    pSteps->Failed(StepAct::kMoveIn, place.szFolder);
	}
	if (nStatus != 0) {
		RemoveAssembly(assembly);
		return nStatus;
	}
	pSteps->SyncFolder(root);
	return 0;
}

int WithdrawPrinter(const PrinterPlace &place, SetupSteps *pSteps)
{
	std::string assembly = AssemblyTemplate(place);
	if (::mkdtemp(&assembly[0]) == nullptr)
		return Fail("mkdtemp");
	// A rename replaces an empty folder in one step.
	if (::rename(place.szFolder, assembly.c_str()) != 0) {
		(void)Fail("rename");
		ErrnoKeeper keep;
		(void)::rmdir(assembly.c_str());
		return -1;
	}
	RemoveAssembly(assembly);
	pSteps->SyncFolder(std::string(PrintersRoot()));
	return 0;
}

} // namespace qz
