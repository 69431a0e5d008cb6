// The diagnostic trace sink: every trace point appends its line, as
// formatted, to the trace log.  The file is opened at the first message and
// stays open until the process ends; any failure ends the process at once.
#include "qzfiletool.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Appends one formatted message; returns the number of characters written.
int TraceLog(const char *pszFormat, ...) QZ_PRINTF_LIKE(1, 2);

namespace {

constexpr const char *kLogPath = QZ_TRACE_LOG;

[[noreturn]] void Fail(const char *pszWhat)
{
	std::printf("\n!!! log file %s error.!!! [%s]\n", pszWhat, kLogPath);
	std::exit(1);
}

// The log lives in a world-writable directory: a link planted at its path
// must make the open fail, not redirect the writes, and a FIFO or device
// planted there must make it fail at once, not block or fill a device.
int OpenLogFile()
{
	int fd;
	do
		fd = ::open(kLogPath, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW |
		    O_NONBLOCK | O_CLOEXEC, 0666);
	while (fd < 0 && errno == EINTR);
	struct stat info;
	if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
		::close(fd);
		return -1;
	}
	return fd;
}

FILE *OpenLog()
{
	const int fd = OpenLogFile();
	FILE *pLog = fd < 0 ? nullptr : ::fdopen(fd, "a+");
	if (pLog == nullptr) {
		if (fd >= 0)
			::close(fd);
		Fail("open");
	}
	return pLog;
}

int AppendToLog(const char *pszFormat, va_list args)
{
	static FILE *s_pLog = nullptr;
	if (s_pLog == nullptr)
		s_pLog = OpenLog();
	const int nWritten = std::vfprintf(s_pLog, pszFormat, args);
	if (nWritten < 0 || std::fflush(s_pLog) != 0)
		Fail("write");
	return nWritten;
}

} // namespace

int TraceLog(const char *pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	const int nWritten = AppendToLog(pszFormat, args);
	va_end(args);
	return nWritten;
}

int Trace(const char *pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	const int nWritten = AppendToLog(pszFormat, args);
	va_end(args);
	return nWritten;
}
