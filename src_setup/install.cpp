// Where the admin command finds the generic executable and puts instances.
//
// This executable's own path comes from /proc/self/exe.  Without /proc (a
// chroot that builds an image), it comes from the path the kernel was
// asked to run (AT_EXECFN), made absolute with no link left in it, and
// taken only when the file there is this very program: its program
// headers are those the kernel loaded into this process.
#include "install.h"

#include "failure.h"
#include "file_paths.h"
#include "unique_fd.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace qz {
namespace {

// Fixed when the command is built; empty: beside this executable.
constexpr const char *kInstanceDir = QZ_INSTANCE_DIR;
constexpr const char *kInstanceCompletionDir = QZ_INSTANCE_COMPLETION_DIR;
// The filter, relative to the folder of this executable.
constexpr const char *kFilterFromBin = QZ_FILTER_FROM_BIN;

// `folder`/`relative` with each ".." taken off the folder: /usr/bin and
// ../libexec/x give /usr/libexec/x.  The folder is the kernel's own path of
// this executable, so it holds no link or "." of its own.
std::string Joined(std::string folder, std::string_view relative)
{
	while (relative.compare(0, 3, "../") == 0) {
		const std::size_t nSlash = folder.rfind('/');
		folder.erase(nSlash == std::string::npos || nSlash == 0 ? 1 : nSlash);
		relative.remove_prefix(3);
	}
	return (folder == "/" ? "" : folder) + "/" + std::string(relative);
}

// Reads exactly nSize bytes at nOffset; false otherwise.
bool ReadAt(int fd, void *pBuffer, std::size_t nSize, off_t nOffset)
{
	return ::pread(fd, pBuffer, nSize, nOffset) ==
	    static_cast<ssize_t>(nSize);
}

// The path the kernel ran, resolved; "" when there is none.
std::string ExecutedPath()
{
	const auto *pszExecFn = reinterpret_cast<const char *>(
	    ::getauxval(AT_EXECFN));
	char szReal[PATH_MAX];
	if (pszExecFn == nullptr || ::realpath(pszExecFn, szReal) == nullptr)
		return "";
	return szReal;
}

void Fill(std::string_view self, Install *pInstall)
{
	pInstall->binDir = std::string(FolderOf(self));
	const std::string ownCompletions = pInstall->binDir +
	    "/../share/bash-completion/completions";
	pInstall->genericCompletion = ownCompletions + "/" + kGenericName;
	const bool bBeside = kInstanceDir[0] == '\0';
	pInstall->instanceDir = bBeside ? pInstall->binDir : kInstanceDir;
	pInstall->completionDir = bBeside ? ownCompletions :
	    kInstanceCompletionDir;
	pInstall->filter = Joined(pInstall->binDir, kFilterFromBin);
}

} // namespace

bool IsThisProgram(const std::string &path)
{
	const auto *pLoaded = reinterpret_cast<const unsigned char *>(
	    ::getauxval(AT_PHDR));
	const unsigned long nCount = ::getauxval(AT_PHNUM);
	if (pLoaded == nullptr || nCount == 0 ||
	    ::getauxval(AT_PHENT) != sizeof(ElfW(Phdr)))
		return false;
	const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
	struct stat info;
	ElfW(Ehdr) header;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 ||
	    !S_ISREG(info.st_mode) || !ReadAt(fd.Get(), &header, sizeof header, 0))
		return false;
	if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
	    header.e_phnum != nCount || header.e_phentsize != sizeof(ElfW(Phdr)))
		return false;
	std::vector<unsigned char> table(nCount * sizeof(ElfW(Phdr)));
	return ReadAt(fd.Get(), table.data(), table.size(),
	    static_cast<off_t>(header.e_phoff)) &&
	    std::memcmp(table.data(), pLoaded, table.size()) == 0;
}

bool FindInstall(Install *pInstall)
{
	char szSelf[PATH_MAX];
	const ssize_t n = ::readlink(kSelf, szSelf, sizeof szSelf - 1);
	if (n > 0) {
		Fill(std::string_view(szSelf, static_cast<std::size_t>(n)),
		    pInstall);
		return true;
	}
	(void)Fail("readlink");
	const Failure cause = LastFailure();
	const std::string executed = ExecutedPath();
	if (!executed.empty() && IsThisProgram(executed)) {
		Fill(executed, pInstall);
		return true;
	}
	// Said as the failure to read kSelf, the way that finds it first.
	return FailWith(cause.pszCall, cause.nErrno) == 0;
}

} // namespace qz
