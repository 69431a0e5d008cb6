// The record file: the settings path of the latest setting run, read by
// the print filters.  It lives in a world-writable directory, so the tool
// never follows a link there and sets its mode on the opened file.
#include "driver.h"
#include "durable_file.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kRecordMode = 0777;

// A record another user left behind (the sticky directory kept us from
// removing it) is rewritten in place, but only when it is a plain file with
// no other name.
qz::UniqueFd OpenLeftoverRecord(const char *pszPath)
{
	qz::UniqueFd fd(::open(pszPath, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
	struct stat info;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 ||
	    !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
	    ::ftruncate(fd.Get(), 0) != 0)
		return qz::UniqueFd();
	return fd;
}

} // namespace

int WriteRecord(const char *pszRecordPath, const char *pszSettingsPath)
{
	(void)::unlink(pszRecordPath);
	// O_EXCL: a link planted after the unlink makes the open fail.
	qz::UniqueFd fd(::open(pszRecordPath,
	    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kRecordMode));
	if (!fd.IsOpen() && errno == EEXIST)
		fd = OpenLeftoverRecord(pszRecordPath);
	if (!fd.IsOpen())
		return ReportError(ERR_OPEN_FILE, pszRecordPath);
	// The record is advisory: what happens after the open never changes
	// the outcome of the run.
	(void)qz::WriteAll(fd.Get(), pszSettingsPath);
	(void)::fchmod(fd.Get(), kRecordMode);
	(void)fd.Close();
	return 0;
}
