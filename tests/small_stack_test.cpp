// Loading the data files on a thread with a small stack, as a print filter
// may: every frame of the store must fit.
#include "line_reader.h"
#include "pristine_record.h"
#include "sample_files.h"
#include "test_files.h"
#include "unique_fd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <pthread.h>

namespace qztest {
namespace {

// Loads the sample printer's files; run on a thread of its own.
struct LoadJob {
	std::string func, rc;
	int nFuncStatus = -1, nRcStatus = -1;
};

void *LoadOnThread(void *pArg)
{
	auto *pJob = static_cast<LoadJob *>(pArg);
	pJob->nFuncStatus = LoadFuncFile(pJob->func.c_str(), &g_RcInfo);
	pJob->nRcStatus = LoadRcFile(pJob->rc.c_str(), &g_RcInfo);
	return nullptr;
}

TEST(SmallStack, LoadingFitsInAThreadOfSixtyFourKiB)
{
	// Half of the smallest default thread stack a C library gives (128 KiB);
	// the header promises far less.  A frame that does not fit crashes.
	constexpr std::size_t kStack = 64 * 1024;
	ScratchDir scratch;
	LoadJob job{scratch / "func", scratch / "rc"};
	WriteFile(job.func, kSampleFunc);
	WriteFile(job.rc, DefaultSettings("Sample"));
	// Once alone, and once while this thread reads a file too, so that the
	// loading thread cannot borrow the large shared read buffer.
	qz::UniqueFd busy(::open(job.func.c_str(), O_RDONLY));
	for (const bool bShared : {true, false}) {
		SCOPED_TRACE(bShared ? "shared buffer" : "own buffer");
		std::optional<qz::LineReader> holder;
		if (!bShared)
			holder.emplace(busy.Get());
		RestorePristineRecord();
		pthread_attr_t attr;
		ASSERT_EQ(pthread_attr_init(&attr), 0);
		ASSERT_EQ(pthread_attr_setstacksize(&attr, kStack), 0);
		pthread_t thread;
		ASSERT_EQ(pthread_create(&thread, &attr, LoadOnThread, &job), 0);
		ASSERT_EQ(pthread_join(thread, nullptr), 0);
		pthread_attr_destroy(&attr);
		EXPECT_EQ(job.nFuncStatus, 0);
		EXPECT_EQ(job.nRcStatus, 0);
		EXPECT_EQ(g_RcInfo.pParams[4].nMax, 999);
	}
	RestorePristineRecord();
}

} // namespace
} // namespace qztest
