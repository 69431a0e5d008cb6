// The diagnostic trace sink: every trace point appends its line, as
// formatted, to the trace log.  The file is opened at the first message and
// stays open until the process ends; any failure ends the process at once.
#include "qzfiletool.h"

#include "regular_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

// Appends one formatted message; returns the number of characters written.
extern "C" int TraceLog(const char *pszFormat, ...) QZ_PRINTF_LIKE(1, 2);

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
FILE *OpenLog()
{
	qz::UniqueFd fd = qz::OpenRegularFile(kLogPath,
	    O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW, 0666);
	FILE *pLog = fd.IsOpen() ? ::fdopen(fd.Get(), "a+") : nullptr;
	if (pLog == nullptr)
		Fail("open");
	(void)fd.Release();  // the stream owns it now
	return pLog;
}

} // namespace

extern "C" int TraceLog(const char *pszFormat, ...)
{
	static FILE *s_pLog = nullptr;
	if (s_pLog == nullptr)
		s_pLog = OpenLog();
	va_list args;
	va_start(args, pszFormat);
	const int nWritten = std::vfprintf(s_pLog, pszFormat, args);
	va_end(args);
	if (nWritten < 0 || std::fflush(s_pLog) != 0)
		Fail("write");
	return nWritten;
}

// The tracing build binds every trace point to the sink itself.
extern "C" int Trace(const char *pszFormat, ...)
    __attribute__((alias("TraceLog")));
