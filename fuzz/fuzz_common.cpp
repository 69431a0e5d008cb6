// Shared by the fuzz targets.
#include "fuzz_common.h"

#include "pristine_record.h"
#include "qzfiletool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace qzfuzz {

// Gives the fuzz targets a fresh record, the input as a path or a string, and a check that aborts
// on failure. The path and its descriptor are shared by every input of the process.
void RestoreRecord()
{
	qztest::RestorePristineRecord();
}

const ParamInfo &PristineRow(int nRow)
{
	return qztest::PristineRow(nRow);
}

const char *AsFile(const uint8_t *data, std::size_t size)
{
	static int fd = -1;
	static char szPath[64];
	if (fd < 0) {
		fd = ::memfd_create("qzfuzz", 0);
		Check(fd >= 0, "memfd_create");
		std::snprintf(szPath, sizeof szPath, "/proc/self/fd/%d", fd);
	}
	// Without the truncation a shorter input would keep the tail of the one before; without the
	// rewind, writing would resume at the old offset and leave zeros in front.
	Check(::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0,
	    "truncate memory file");
	// A write may take fewer bytes than asked, so the rest is offered again; an empty input writes
	// nothing.
	for (std::size_t nDone = 0; nDone < size;) {
		const ssize_t n = ::write(fd, data + nDone, size - nDone);
		Check(n > 0, "write memory file");
		nDone += static_cast<std::size_t>(n);
	}
	return szPath;
}

std::string AsText(const uint8_t *data, std::size_t size)
{
	const void *pNul = std::memchr(data, '\0', size);
	const std::size_t nLength = pNul == nullptr ? size :
	    static_cast<std::size_t>(static_cast<const uint8_t *>(pNul) - data);
	return std::string(reinterpret_cast<const char *>(data), nLength);
}

void Check(bool bHolds, const char *pszWhat)
{
	if (!bHolds) {
		std::fprintf(stderr, "property failed: %s\n", pszWhat);
		std::abort();
	}
}

} // namespace qzfuzz

// Status messages would flood the fuzzer's output: these replace the
// store's reporting for the fuzz targets only.
int ReportErrorPair(int nCode, const char *, const char *)
{
	return nCode;
}

int ReportError(int nCode, const char *)
{
	return nCode;
}
