// Where the admin command finds the generic executable and puts instances.
#include "install.h"

#include "failure.h"
#include "file_paths.h"

#include <climits>
#include <string_view>
#include <unistd.h>

namespace qzadmin {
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

} // namespace

bool FindInstall(Install *pInstall)
{
	char szSelf[PATH_MAX];
	const ssize_t n = ::readlink(kSelf, szSelf, sizeof szSelf - 1);
	if (n <= 0)
		return qz::Fail("readlink") == 0;
	const std::string_view self(szSelf, static_cast<std::size_t>(n));
	pInstall->binDir = std::string(qz::FolderOf(self));
	const std::string ownCompletions = pInstall->binDir +
	    "/../share/bash-completion/completions";
	pInstall->genericCompletion = ownCompletions + "/" + kGenericName;
	const bool bBeside = kInstanceDir[0] == '\0';
	pInstall->instanceDir = bBeside ? pInstall->binDir : kInstanceDir;
	pInstall->completionDir = bBeside ? ownCompletions :
	    kInstanceCompletionDir;
	pInstall->filter = Joined(pInstall->binDir, kFilterFromBin);
	return true;
}

} // namespace qzadmin
