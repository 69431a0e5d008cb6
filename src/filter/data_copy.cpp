// The kernel's ways first; each says when it does not apply, and the next
// one carries on from where it stopped.
#include "data_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzfilter {
namespace {

// Enough per call that a large job takes few calls; what the kernel
// accepts at most in one.
constexpr size_t kChunk = 0x7ffff000;
constexpr size_t kPipeSize = 1 << 20;
constexpr size_t kBufferSize = 1 << 18;

enum class Way { kFinished, kNotHere, kFailed };

bool IsPipe(const struct stat &info)
{
	return S_ISFIFO(info.st_mode);
}

// One of copy_file_range, splice and sendfile, called until the input
// ends: kNotHere when the first call says it cannot serve these two
// descriptors (nothing was copied), kFailed when a later call fails:
// the buffer then finds out which side failed.
template <typename Call>
Way Drain(Call call)
{
	bool bStarted = false;
	for (;;) {
		const ssize_t nCopied = call();
		if (nCopied > 0) {
			bStarted = true;
			continue;
		}
		if (nCopied == 0)
			return Way::kFinished;
		if (errno == EINTR)
			continue;
		return bStarted ? Way::kFailed : Way::kNotHere;
	}
}

CopyEnd CopyBuffered(int nIn, int nOut)
{
	static char s_acBuffer[kBufferSize];
	for (;;) {
		const ssize_t nRead = ::read(nIn, s_acBuffer, sizeof s_acBuffer);
		if (nRead == 0)
			return CopyEnd::kDone;
		if (nRead < 0) {
			if (errno == EINTR)
				continue;
			return CopyEnd::kReadFailed;
		}
		if (!WriteAll(nOut, s_acBuffer, static_cast<unsigned long>(nRead)))
			return CopyEnd::kWriteFailed;
	}
}

} // namespace

bool WriteAll(int fd, const char *pData, unsigned long nSize)
{
	while (nSize > 0) {
		const ssize_t nWritten = ::write(fd, pData, nSize);
		if (nWritten < 0) {
			if (errno == EINTR)
				continue;
			return false;
		}
		pData += nWritten;
		nSize -= static_cast<unsigned long>(nWritten);
	}
	return true;
}

CopyEnd CopyData(int nIn, int nOut)
{
	struct stat in, out;
	if (::fstat(nIn, &in) != 0)
		return CopyEnd::kReadFailed;
	if (::fstat(nOut, &out) != 0)
		return CopyEnd::kWriteFailed;
	Way way = Way::kNotHere;
	if (S_ISREG(in.st_mode) && S_ISREG(out.st_mode))
		way = Drain([=] { return ::copy_file_range(nIn, nullptr, nOut,
		    nullptr, kChunk, 0); });
	if (way == Way::kNotHere && (IsPipe(in) || IsPipe(out))) {
		// A larger pipe takes more per call; refused, the default serves.
		(void)::fcntl(IsPipe(out) ? nOut : nIn, F_SETPIPE_SZ,
		    static_cast<int>(kPipeSize));
		way = Drain([=] { return ::splice(nIn, nullptr, nOut, nullptr,
		    kPipeSize, SPLICE_F_MOVE); });
	}
	if (way == Way::kNotHere && S_ISREG(in.st_mode))
		way = Drain([=] { return ::sendfile(nOut, nIn, nullptr, kChunk); });
	return way == Way::kFinished ? CopyEnd::kDone : CopyBuffered(nIn, nOut);
}

} // namespace qzfilter
