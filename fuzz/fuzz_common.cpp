// Shared by the fuzz targets.
#include "fuzz_common.h"

#include "qzfiletool.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace qzfuzz {
namespace {

struct Pristine {
	RcInfo record = g_RcInfo;
	std::array<ParamInfo, QZ_PARAM_COUNT> rows{};
	Pristine()
	{
		for (int i = 0; i < QZ_PARAM_COUNT; ++i)
			rows[static_cast<std::size_t>(i)] = g_RcInfo.pParams[i];
	}
};

const Pristine &PristineRecord()
{
	static const Pristine pristine;
	return pristine;
}

const bool g_bTaken = (PristineRecord(), true);

} // namespace

void RestoreRecord()
{
	(void)g_bTaken;
	(void)FreeConstraint(&g_RcInfo);
	g_RcInfo = PristineRecord().record;
	for (int i = 0; i < QZ_PARAM_COUNT; ++i)
		g_RcInfo.pParams[i] = PristineRecord().rows[static_cast<std::size_t>(i)];
}

const ParamInfo &PristineRow(int nRow)
{
	return PristineRecord().rows[static_cast<std::size_t>(nRow)];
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
	Check(::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0,
	    "truncate memory file");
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
