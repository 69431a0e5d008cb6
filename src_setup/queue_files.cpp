// The files of an LPRng queue (queue_files.h).
#include "queue_files.h"

#include "bounded_read.h"
#include "job_run.h"
#include "printer_name.h"
#include "printer_place.h"
#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

// A printcap is a few KiB; a host with many queues, a few hundred.
constexpr std::size_t kPrintcapMax = 4 * 1024 * 1024;

} // namespace

int ReadPrintcapText(const std::string &path, bool bMissingIsNone,
    std::string *pText, bool *pbFound)
{
	*pbFound = false;
	const UniqueFd fd = OpenRegularFile(path.c_str(), O_RDONLY);
	// Only ENOENT, and only where the caller allows it, counts as no printcap. Any other failure
	// to open returns -1 below, with *pbFound still false.
	if (!fd.IsOpen() && errno == ENOENT && bMissingIsNone)
		return 0;
	if (!fd.IsOpen() || ReadBounded(fd.Get(), kPrintcapMax, pText) != 0)
		return -1;
	*pbFound = true;
	return 0;
}

bool IsProgram(const std::string &path)
{
	struct stat info;
	// The file type is tested as well because X_OK on a folder means it may be searched. access()
	// answers for this process's real user, not for lpd's.
	return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
	    ::access(path.c_str(), X_OK) == 0;
}

bool PathExists(const std::string &path)
{
	struct stat info;
	// Follows links, so a link to nothing is reported as absent, and so is a path that cannot be
	// looked up.
	return ::stat(path.c_str(), &info) == 0;
}

bool PrinterExists(const std::string &name)
{
	PrinterPlace place;
	// The name is checked first, so an invalid one is never made into a path.
	return IsValidPrinterName(name) && PlacePrinter(name, &place) == 0 &&
	    FindPrinterFolder(place) == 0;
}

SpoolState LookAtSpool(const std::string &folder, FilterUser *pUser,
    int *pnErrno)
{
	struct stat info;
	*pnErrno = ::stat(folder.c_str(), &info) == 0 ? 0 : errno;
	// *pnErrno is nonzero just for kMissing and kUnseen; the states below leave it 0.
	if (*pnErrno != 0)
		return *pnErrno == ENOENT ? SpoolState::kMissing : SpoolState::kUnseen;
	if (!S_ISDIR(info.st_mode))
		return SpoolState::kNotFolder;
	return pUser->MayUseFolder(folder.c_str(), info) ? SpoolState::kUsable :
	    SpoolState::kForbidden;
}

} // namespace qz
