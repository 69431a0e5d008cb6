// Taking a folder apart level by level: a loop over the levels it has
// entered, never a call per level, so no depth runs out of stack.
#include "folder_removal.h"

#include "folder_entries.h"

#include "failure.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qz {
namespace {

// How many folders of one walk are kept open, the top one among them.  A
// deeper walk closes the shallower ones and opens them again, from the top
// down by name, when it climbs back to them: the walk never runs out of
// descriptors, whatever the depth.
constexpr std::size_t kOpenFolders = 64;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A folder on the way down: its name in the one above, its descriptor
// while it is open, which folder it was, and the entries still to take.
struct Level {
	std::string name;
	UniqueFd fd;
	dev_t nDevice;
	ino_t nInode;
	std::vector<std::string> entries;
};

struct Walk {
	int fdParent;               // the folder the top one is in
	std::vector<Level> levels;  // [0] the top one
	std::size_t nFirstOpen;     // levels from 1 below it are closed
};

// Enters folder `name` of the open folder fdAbove: opened without
// following a link, read whole, the deepest level now.  0 or -1.
int Enter(Walk *pWalk, int fdAbove, const std::string &name)
{
	Level level{name, UniqueFd(::openat(fdAbove, name.c_str(), kFolderFlags)),
	    0, 0, {}};
	struct stat info;
	if (!level.fd.IsOpen())
		return Fail("openat");
	if (::fstat(level.fd.Get(), &info) != 0)
		return Fail("fstat");
	if (ReadFolder(level.fd.Get(), &level.entries) != 0)
		return -1;
	level.nDevice = info.st_dev;
	level.nInode = info.st_ino;
	pWalk->levels.push_back(std::move(level));
	if (pWalk->levels.size() - pWalk->nFirstOpen + 1 > kOpenFolders)
		(void)pWalk->levels[pWalk->nFirstOpen++].fd.Close();
	return 0;
}

// Opens again, from the top down, the closed levels down to the one above
// the deepest, and keeps the deepest of them open.  Each must be the
// folder it was: one moved there meanwhile is not taken apart.  0 or -1.
int Reopen(Walk *pWalk)
{
	std::vector<Level> &levels = pWalk->levels;
	const std::size_t nNeeded = levels.size() - 2;
	const std::size_t nKeep = kOpenFolders - 2;  // the top and the deepest aside
	const std::size_t nFirst = nNeeded >= nKeep ? nNeeded + 1 - nKeep : 1;
	UniqueFd through;  // a level passed on the way, open until the next is
	int fdAbove = levels[0].fd.Get();
	for (std::size_t n = 1; n <= nNeeded; ++n) {
		UniqueFd fd(::openat(fdAbove, levels[n].name.c_str(), kFolderFlags));
		struct stat info;
		if (!fd.IsOpen())
			return Fail("openat");
		if (::fstat(fd.Get(), &info) != 0)
			return Fail("fstat");
		if (info.st_dev != levels[n].nDevice || info.st_ino != levels[n].nInode)
			return FailWith(kCallReplaced, EAGAIN);
		if (n >= nFirst) {
			levels[n].fd = std::move(fd);
			fdAbove = levels[n].fd.Get();
		} else {
			through = std::move(fd);
			fdAbove = through.Get();
		}
	}
	pWalk->nFirstOpen = nFirst;
	return 0;
}

// The deepest level, emptied, removed from the one above it.  0 or -1.
int Leave(Walk *pWalk)
{
	std::vector<Level> &levels = pWalk->levels;
	const std::size_t nDeepest = levels.size() - 1;
	if (nDeepest >= 2 && nDeepest - 1 < pWalk->nFirstOpen &&
	    Reopen(pWalk) != 0)
		return -1;
	const int fdAbove = nDeepest == 0 ? pWalk->fdParent :
	    levels[nDeepest - 1].fd.Get();
	if (::unlinkat(fdAbove, levels.back().name.c_str(), AT_REMOVEDIR) != 0 &&
	    errno != ENOENT)
		return Fail("rmdir");
	levels.pop_back();
	return 0;
}

// Removes a name of the deepest level; a folder is entered instead.
// 0 or -1.
int TakeEntry(Walk *pWalk)
{
	Level &level = pWalk->levels.back();
	const std::string name = std::move(level.entries.back());
	level.entries.pop_back();
	if (::unlinkat(level.fd.Get(), name.c_str(), 0) == 0 || errno == ENOENT)
		return 0;
	if (errno != EISDIR && errno != EPERM)
		return Fail("unlink");
	return Enter(pWalk, level.fd.Get(), name);
}

} // namespace

int RemoveTree(int fdParent, const char *pszName)
{
	if (::unlinkat(fdParent, pszName, 0) == 0)
		return 1;
	if (errno == ENOENT)
		return 0;
	// Linux says EISDIR of a folder, POSIX lets it say EPERM.
	if (errno != EISDIR && errno != EPERM)
		return Fail("unlink");
	Walk walk{fdParent, {}, 1};
	if (Enter(&walk, fdParent, pszName) != 0)
		return -1;
	while (!walk.levels.empty()) {
		const int nStatus = walk.levels.back().entries.empty() ?
		    Leave(&walk) : TakeEntry(&walk);
		if (nStatus != 0)
			return -1;
	}
	return 1;
}

} // namespace qz
