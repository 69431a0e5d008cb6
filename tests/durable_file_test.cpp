// Putting files in place: creating without ever replacing, and loading the
// data files on a thread with a small stack, as a print filter may.
#include "durable_file.h"
#include "line_reader.h"
#include "pristine_record.h"
#include "sample_files.h"
#include "test_files.h"
#include "unique_fd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

TEST(CreateFileDurably, CreatesANewFileWithItsMode)
{
	ScratchDir scratch;
	const std::string path = scratch / "new";
	ASSERT_EQ(qz::CreateFileDurably(path.c_str(), "content", 0640), 0);
	EXPECT_EQ(ReadFile(path), "content");
	EXPECT_EQ(ModeOf(path), 0640u);
	EXPECT_EQ(ListDir(scratch.Path()), std::vector<std::string>{"new"});
}

TEST(CreateFileDurably, NeverReplacesWhatIsThere)
{
	ScratchDir scratch;
	const std::string victim = scratch / "victim";
	WriteFile(victim, "precious");
	struct Case {
		const char *pszName;
		std::string path;
		void (*plant)(const std::string &path, const std::string &victim);
	};
	const Case kCases[] = {
		{"file", scratch / "file",
		    [](const std::string &p, const std::string &) {
			    WriteFile(p, "theirs");
		    }},
		{"link to a file", scratch / "link",
		    [](const std::string &p, const std::string &v) {
			    ASSERT_EQ(::symlink(v.c_str(), p.c_str()), 0);
		    }},
		{"dangling link", scratch / "dangling",
		    [](const std::string &p, const std::string &) {
			    ASSERT_EQ(::symlink("/nonexistent/x", p.c_str()), 0);
		    }},
	};
	for (const Case &c : kCases) {
		c.plant(c.path, victim);
		struct stat before;
		ASSERT_EQ(::lstat(c.path.c_str(), &before), 0);
		errno = 0;
		EXPECT_EQ(qz::CreateFileDurably(c.path.c_str(), "ours", 0644), -1)
		    << c.pszName;
		EXPECT_EQ(errno, EEXIST) << c.pszName;
		struct stat after;
		ASSERT_EQ(::lstat(c.path.c_str(), &after), 0);
		EXPECT_EQ(after.st_ino, before.st_ino) << c.pszName;
	}
	EXPECT_EQ(ReadFile(victim), "precious");
	EXPECT_EQ(ReadFile(scratch / "file"), "theirs");
	EXPECT_EQ(ListDir(scratch.Path()).size(), 4u) << "no temporary file left";
}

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
