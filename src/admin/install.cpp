// Where the admin command finds the generic executable and puts instances.
#include "install.h"

#include "failure.h"
#include "file_paths.h"

#include <climits>
#include <unistd.h>

namespace qzadmin {
namespace {

// Fixed when the command is built; empty: beside this executable.
constexpr const char *kInstanceDir = QZ_INSTANCE_DIR;
constexpr const char *kInstanceCompletionDir = QZ_INSTANCE_COMPLETION_DIR;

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
	return true;
}

} // namespace qzadmin
