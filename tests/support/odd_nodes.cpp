// File-system nodes that are not regular files.
#include "odd_nodes.h"

#include "test_files.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace qztest {
namespace {

// Build trees lie deep: the socket is bound by its name from inside its
// folder, as a socket address holds little more than 100 characters.
bool MakeSocket(const std::string &path)
{
	const std::size_t nSlash = path.rfind('/');
	const std::string dir = path.substr(0, nSlash);
	const std::string name = path.substr(nSlash + 1);
	sockaddr_un address{};
	address.sun_family = AF_UNIX;
	if (name.size() >= sizeof address.sun_path)
		return false;
	std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
	const int fdHome = ::open(".", O_RDONLY | O_DIRECTORY);
	const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
	bool bMade = fdHome >= 0 && fd >= 0 && ::chdir(dir.c_str()) == 0 &&
	    ::bind(fd, reinterpret_cast<const sockaddr *>(&address),
		sizeof address) == 0;
	if (fdHome >= 0) {
		if (::fchdir(fdHome) != 0)
			bMade = false;
		::close(fdHome);
	}
	if (fd >= 0)
		::close(fd);
	return bMade;
}

} // namespace

const char *OddNodeName(OddNode kind)
{
	switch (kind) {
	case OddNode::kFifo:
		return "FIFO";
	case OddNode::kSocket:
		return "socket";
	case OddNode::kDevice:
		return "device";
	case OddNode::kDirectory:
		return "directory";
	}
	return "?";
}

bool MakeOddNode(OddNode kind, const std::string &path)
{
	switch (kind) {
	case OddNode::kFifo:
		return ::mkfifo(path.c_str(), 0666) == 0;
	case OddNode::kSocket:
		return MakeSocket(path);
	case OddNode::kDevice:
		// The same device as /dev/zero: reads never end.
		return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0;
	case OddNode::kDirectory:
		MakeDirs(path);
		return true;
	}
	return false;
}

bool IsRegularFile(const std::string &path)
{
	struct stat info;
	return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace qztest
