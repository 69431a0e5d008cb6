// Assembling a printer's folder beside its place and moving it in.
#include "printer_assembly.h"

#include "admin_report.h"
#include "folder_entries.h"

#include "durable_create.h"
#include "durable_folder.h"
#include "failure.h"
#include "file_paths.h"
#include "printer_paths.h"
#include "quoting.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qzadmin {

using qz::Escaped;
namespace {

constexpr char kAssemblyPrefix[] = ".qzadd.";
constexpr std::size_t kRandomLength = 6;

// Where printer `name` lives.
struct PrinterPlace {
	std::string func, rc;  // its two files
	std::string inf;       // their folder
	std::string folder;    // the printer's own folder
	std::string root;      // the printers root
};

bool FindPlace(const std::string &name, PrinterPlace *pPlace)
{
	char szFunc[qz::kPathSize], szRc[qz::kPathSize];
	if (!qz::BuildFuncPath(name.c_str(), szFunc) ||
	    !qz::BuildRcPath(name.c_str(), szRc))
		return false;
	pPlace->func = szFunc;
	pPlace->rc = szRc;
	pPlace->inf = std::string(qz::FolderOf(szFunc));
	pPlace->folder = std::string(qz::FolderOf(pPlace->inf));
	pPlace->root = std::string(qz::FolderOf(pPlace->folder));
	return true;
}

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
		const qz::UniqueFd sub(::openat(fdDir, entry.c_str(),
		    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
		if (sub.IsOpen())
			EmptyFolder(sub.Get(), nDepth - 1);
		(void)::unlinkat(fdDir, entry.c_str(), AT_REMOVEDIR);
	}
}

// Removes an assembly folder (the printer's folder and its "inf").
void RemoveAssembly(const std::string &path)
{
	qz::ErrnoKeeper keep;
	const qz::UniqueFd dir(::open(path.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	if (dir.IsOpen())
		EmptyFolder(dir.Get(), 1);
	(void)::rmdir(path.c_str());
}

std::string AssemblyPrefix(const std::string &name)
{
	return kAssemblyPrefix + name + ".";
}

// What an earlier "add" of this printer left when it was killed.
void RemoveStaleAssemblies(const PrinterPlace &place, const std::string &name)
{
	const std::string prefix = AssemblyPrefix(name);
	std::vector<std::string> entries;
	(void)ReadFolder(place.root, &entries);
	for (const std::string &entry : entries) {
		if (entry.size() == prefix.size() + kRandomLength &&
		    entry.compare(0, prefix.size(), prefix) == 0)
			RemoveAssembly(place.root + "/" + entry);
	}
}

// A fresh, empty assembly folder for the printer, only this user's.
int NewAssembly(const PrinterPlace &place, const std::string &name,
    std::string *pPath)
{
	std::string path = place.root + "/" + AssemblyPrefix(name) + "XXXXXX";
	if (::mkdtemp(&path[0]) == nullptr) {
		(void)qz::Fail("mkdtemp");
		return FailOn(1, "cannot create a folder in", place.root);
	}
	*pPath = path;
	return 0;
}

// The printers root and the folders above it, made as mkdir -p would, each
// new one readable by all whatever the umask, and synced into its parent.
int MakeRoot(const std::string &root)
{
	for (std::size_t nSlash = root.find('/', 1);;
	     nSlash = root.find('/', nSlash + 1)) {
		const std::string dir = root.substr(0, nSlash);
		if (::mkdir(dir.c_str(), 0755) == 0) {
			if (::chmod(dir.c_str(), 0755) != 0) {
				(void)qz::Fail("chmod");
				return FailOn(1, "cannot set the mode of", dir);
			}
			SyncFolderOrWarn(std::string(qz::FolderOf(dir)));
			std::printf("created %s\n", Escaped(dir).c_str());
		} else if (errno != EEXIST) {
			(void)qz::Fail("mkdir");
			return FailOn(1, "cannot create", dir);
		}
		if (nSlash == std::string::npos)
			return 0;
	}
}

int SetFolder(const std::string &path, const qz::FileAccess &access)
{
	const qz::UniqueFd dir(::open(path.c_str(),
	    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	if (!dir.IsOpen())
		(void)qz::Fail("open");
	else if (::fchown(dir.Get(), access.nUid, access.nGid) != 0)
		(void)qz::Fail("fchown");
	else if (::fchmod(dir.Get(), access.nMode) != 0)
		(void)qz::Fail("fchmod");
	else
		return 0;
	return FailOn(1, "cannot give an owner and mode to", path);
}

int CreateFile(const std::string &path, const std::string &content,
    const qz::FileAccess &access)
{
	if (qz::CreateFileDurably(path.c_str(), content, access) == 0)
		return 0;
	return FailOn(1, "cannot write", path);
}

// Fills the assembly folder: "inf" with both files, then every owner and
// mode, then the syncs (the files were synced as they were made).
int Assemble(const std::string &assembly, const PrinterPlace &place,
    const std::string &func, const std::string &rc, const Access &access)
{
	const std::string inf = assembly + "/inf";
	const auto In = [&inf](const std::string &file) {
		return inf + file.substr(file.rfind('/'));
	};
	if (::mkdir(inf.c_str(), 0700) != 0) {
		(void)qz::Fail("mkdir");
		return FailOn(1, "cannot create", inf);
	}
	int nStatus = CreateFile(In(place.func), func, FuncFileAccess(access));
	if (nStatus == 0)
		nStatus = CreateFile(In(place.rc), rc, SettingsFileAccess(access));
	if (nStatus == 0)
		nStatus = SetFolder(inf, FolderAccess(access));
	if (nStatus == 0)
		nStatus = SetFolder(assembly, FolderAccess(Access()));
	if (nStatus == 0) {
		SyncFolderOrWarn(inf);
		SyncFolderOrWarn(assembly);
	}
	return nStatus;
}

// Why the printer's folder, which exists, cannot be added again.
int RefuseExisting(const PrinterPlace &place, const std::string &name)
{
	const bool bFunc = Probe(place.func) == 1, bRc = Probe(place.rc) == 1;
	if (bFunc && bRc)
		return Fail(kStatusConflict, "printer file already exists: " +
		    Escaped(place.func) + " (both files are in place: "
		    "qzprintconf-admin add " + name + " adds its instance)");
	if (bFunc || bRc)
		return Fail(kStatusConflict, "printer file already exists: " +
		    Escaped(bFunc ? place.func : place.rc));
	return Fail(kStatusConflict, "printer folder already exists: " +
	    Escaped(place.folder) + " (it holds no printer; remove or move "
	    "what it holds)");
}

} // namespace

int InstallPrinter(const std::string &name, const std::string &func,
    const std::string &rc, const Access &access)
{
	PrinterPlace place;
	if (!FindPlace(name, &place))
		return Fail(1, "path too long for printer " + name);
	switch (Probe(place.folder)) {
	case 0:
		break;
	case 1:
		return RefuseExisting(place, name);
	default:
		return FailOn(1, "cannot look for", place.folder);
	}
	int nStatus = MakeRoot(place.root);
	if (nStatus != 0)
		return nStatus;
	RemoveStaleAssemblies(place, name);
	std::string assembly;
	nStatus = NewAssembly(place, name, &assembly);
	if (nStatus != 0)
		return nStatus;
	nStatus = Assemble(assembly, place, func, rc, access);
	if (nStatus == 0 && qz::MoveFolderIn(assembly.c_str(),
	    place.folder.c_str()) != 0) {
		const int nError = qz::LastFailure().nErrno;
		nStatus = nError == EEXIST || nError == ENOTEMPTY ?
		    RefuseExisting(place, name) :
		    FailOn(1, "cannot move the new printer to", place.folder);
	}
	if (nStatus != 0) {
		RemoveAssembly(assembly);
		return nStatus;
	}
	SyncFolderOrWarn(place.root);
	return 0;
}

int WithdrawPrinter(const std::string &name)
{
	PrinterPlace place;
	if (!FindPlace(name, &place))
		return qz::FailWith("open", ENAMETOOLONG);
	std::string assembly = place.root + "/" + AssemblyPrefix(name) + "XXXXXX";
	if (::mkdtemp(&assembly[0]) == nullptr)
		return qz::Fail("mkdtemp");
	// A rename replaces an empty folder in one step.
	if (::rename(place.folder.c_str(), assembly.c_str()) != 0) {
		(void)qz::Fail("rename");
		qz::ErrnoKeeper keep;
		(void)::rmdir(assembly.c_str());
		return -1;
	}
	RemoveAssembly(assembly);
	SyncFolderOrWarn(place.root);
	return 0;
}

} // namespace qzadmin
