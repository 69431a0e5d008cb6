// Failures of a setting run: the previous settings file always survives
// whole, and the run ends with its one-line message and status.
#include "printer_fixture.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

using FailureTest = PrinterTest;

TEST_F(FailureTest, StructureErrorInTheSettingsFile)
{
	WriteFile(RcPath(), "MediaType=Thin\n[" + Name() + "]\n");
	const RunResult result = Run({"-md", "Thick"});
	EXPECT_EQ(result.nStatus, 5);
	EXPECT_EQ(result.err, "Error: invalid printer name at rc-file !!\n");
	EXPECT_EQ(ReadFile(RcPath()), "MediaType=Thin\n[" + Name() + "]\n");
	EXPECT_FALSE(Exists(RcnamePath()));
}

TEST_F(FailureTest, FailedRewriteKeepsThePreviousFile)
{
	// The new file cannot grow past 100 bytes: the write fails midway, with
	// SIGXFSZ at its default action, as a shell leaves it.
	const std::string before = ReadFile(RcPath());
	RunOptions options;
	options.nFileSizeLimit = 100;
	const RunResult result = Run({"-md", "Thick"}, options);
	EXPECT_EQ(result.nStatus, 1);
	EXPECT_EQ(result.err, "Error: " + RcPath() + " :cannot open file !!\n");
	EXPECT_EQ(ReadFile(RcPath()), before);
	const std::vector<std::string> expected{"qz" + Name() + "func",
	    "qz" + Name() + "rc"};
	EXPECT_EQ(ListDir(InfDir()), expected);
}

TEST_F(FailureTest, BackupThatCannotBeMadeStopsTheRun)
{
	const std::string backup = RcPath() + ".old";
	MakeDirs(backup + "/occupied");
	const std::string before = ReadFile(RcPath());
	const RunResult result = Run({"-md", "Thick"});
	EXPECT_EQ(result.nStatus, 1);
	EXPECT_EQ(result.err, "Error: " + backup + " :cannot open file !!\n");
	EXPECT_EQ(ReadFile(RcPath()), before);
}

TEST_F(FailureTest, EarlierBackupIsReplacedAndRemoved)
{
	WriteFile(RcPath() + ".old", "stale");
	EXPECT_EQ(Run({"-md", "Thick"}).nStatus, 0);
	EXPECT_FALSE(Exists(RcPath() + ".old"));
}

// Anyone can plant something at the rcname path: a run on the printer's own
// settings file sets its options anyway and says why the queue was not
// told; a "-rcfile" run, whose purpose is to have its file named, fails.
TEST_F(FailureTest, RcnameFileThatCannotBeCreated)
{
	MakeDirs(RcnamePath() + "/occupied");
	const std::string before = ReadFile(RcPath());
	const RunResult own = Run({"-md", "Thick"});
	EXPECT_EQ(own.nStatus, 0);
	EXPECT_EQ(own.err, "Warning: " + RcnamePath() +
	    " :not updated (Is a directory) !!\n");
	EXPECT_NE(ReadFile(RcPath()).find("\nMediaType=Thick\n"), std::string::npos);
	const std::string set = ReadFile(RcPath());
	const RunResult named = Run({"-rcfile", RcPath(), "-md", "Thin"});
	EXPECT_EQ(named.nStatus, 1);
	EXPECT_EQ(named.err, "Error: " + RcnamePath() + " :cannot open file !!\n");
	EXPECT_EQ(ReadFile(RcPath()), set);
	RemoveTree(RcnamePath());
}

// What killed runs left: temporary files of our own naming beside the
// settings file go at the next run; beside the rcname file, which other
// runs write at the same time, only those older than any run lasts.
TEST_F(FailureTest, TemporaryFilesOfKilledRunsAreCleaned)
{
	const std::string settingsTemp = RcPath() + ".qztmp.Ab12Cd";
	const std::string oldRcnameTemp = RcnamePath() + ".qztmp.Xy34Zw";
	const std::string newRcnameTemp = RcnamePath() + ".qztmp.Uv56Ts";
	const std::string lookalike = RcPath() + ".qztmp.toolong1";
	for (const std::string &path : {settingsTemp, oldRcnameTemp, newRcnameTemp,
	    lookalike})
		WriteFile(path, "left");
	const struct timespec old[2] = {{::time(nullptr) - 600, 0},
	    {::time(nullptr) - 600, 0}};
	ASSERT_EQ(::utimensat(AT_FDCWD, oldRcnameTemp.c_str(), old, 0), 0);
	ASSERT_EQ(Run({"-md", "Thick"}).nStatus, 0);
	EXPECT_FALSE(Exists(settingsTemp));
	EXPECT_FALSE(Exists(oldRcnameTemp));
	EXPECT_TRUE(Exists(newRcnameTemp)) << "may belong to a live run";
	EXPECT_TRUE(Exists(lookalike)) << "not a name of ours";
	::unlink(newRcnameTemp.c_str());
	::unlink(lookalike.c_str());
}

// A link at a data file's path is followed when root or the user running
// owns it (here: the test's own user).
TEST_F(FailureTest, OwnLinkAtTheSettingsPathIsFollowed)
{
	const std::string real = scratch_ / "real.rc";
	WriteFile(real, ReadFile(RcPath()));
	const std::string link = scratch_ / "link.rc";
	ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
	EXPECT_EQ(Run({"-rcfile", link, "-md", "Thick"}).nStatus, 0);
	EXPECT_NE(ReadFile(link).find("\nMediaType=Thick\n"), std::string::npos);
}

TEST_F(FailureTest, LinkAtTheRcnamePathIsNotFollowed)
{
	const std::string victim = scratch_ / "victim";
	WriteFile(victim, "precious");
	::chmod(victim.c_str(), 0600);
	ASSERT_EQ(::symlink(victim.c_str(), RcnamePath().c_str()), 0);
	EXPECT_EQ(Run({"-md", "Thick"}).nStatus, 0);
	EXPECT_EQ(ReadFile(victim), "precious");
	EXPECT_EQ(ModeOf(victim), 0600u);
	struct stat info;
	ASSERT_EQ(::lstat(RcnamePath().c_str(), &info), 0);
	EXPECT_TRUE(S_ISREG(info.st_mode));
	EXPECT_EQ(ReadFile(RcnamePath()), RcPath());
}

TEST_F(FailureTest, SettingsFileThatIsADirectory)
{
	const std::string dir = scratch_ / "rcdir";
	MakeDirs(dir);
	const RunResult result = Run({"-rcfile", dir});
	EXPECT_EQ(result.nStatus, 1);
	EXPECT_EQ(result.err, "Error: " + dir + " :cannot open file !!\n");
}

TEST_F(FailureTest, LongPathsAreUsedInFull)
{
	// Paths are never cut to fit a buffer: a settings path longer than
	// 1024 characters works, and one the system cannot open is reported
	// whole.
	std::string deep = scratch_.Path();
	while (deep.size() < 1100)
		deep += "/" + std::string(60, 'd');
	MakeDirs(deep);
	const std::string rc = deep + "/settings.rc";
	WriteFile(rc, "[Deep]\n");
	EXPECT_EQ(Run({"-rcfile", rc, "-md", "Thin"}).nStatus, 0);
	EXPECT_NE(ReadFile(rc).find("MediaType=Thin"), std::string::npos);
	EXPECT_EQ(ReadFile(RcnamePath()), rc);

	const std::string huge = "/" + std::string(5000, 'h');
	const RunResult result = Run({"-rcfile", huge});
	EXPECT_EQ(result.nStatus, 1);
	EXPECT_EQ(result.err, "Error: " + huge + " :cannot open file !!\n");
}

} // namespace
} // namespace qztest
