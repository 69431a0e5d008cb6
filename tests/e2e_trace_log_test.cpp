// A tracing build: every trace point of a run appends its line to the log.
#include "odd_nodes.h"
#include "printer_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

// Checks the lines a tracing build appends to its log, and that a run which cannot open the log
// ends with status 1 before it touches the settings. The log path is fixed when the tests are
// built, so SetUp() empties the log folder to keep lines of one test out of the next. LoadLines()
// gives the part of the log that comes from loading, and the tests add the lines for the pairs.
class TraceLogTest : public PrinterTest {
protected:
	void SetUp() override
	{
		PrinterTest::SetUp();
		RemoveTree(LogDir());
		MakeDirs(LogDir());
	}
	static std::string LogDir() { return QZ_TEST_LOG_DIR; }
	static std::string LogPath() { return QZ_TEST_LOG; }

	// What loading the fixture printer's two files traces.
	std::string LoadLines(int nCopies) const
	{
		std::string lines = "LoadFuncFile: file(" + FuncPath() + ")\n"
		    "Section OK :[SelectionItem]\n"
		    "EntrySelectRange: index(4) param({\"1~999\"})\n"
		    "EntrySelectRange: Min(1) Max(999)\n"
		    "EntrySelectRange: index(13) param({\"-15~15\"})\n"
		    "EntrySelectRange: Min(-15) Max(15)\n"
		    "SetNumericalParam: check(0) index(4) val(" +
		    std::to_string(nCopies) + ") min(1) max(999) nResult(0)\n"
		    "SetNumericalParam: check(0) index(13) val(0) min(-15) max(15) "
		    "nResult(0)\n";
		// Five lines, for rows 14 to 18, that differ in the index alone.
		for (int nRow = 14; nRow <= 18; ++nRow)
			lines += "SetNumericalParam: check(0) index(" +
			    std::to_string(nRow) +
			    ") val(0) min(0) max(0) nResult(0)\n";
		return lines;
	}
};

TEST_F(TraceLogTest, RunsAppendTheirTraceLinesInOrder)
{
	EXPECT_EQ(Run({"-md", "Thick", "-copies", "5"}).nStatus, 0);
	// A word option leaves one line, while a number is first traced with check(1), the bounds
	// being applied to it.
	const std::string first = LoadLines(1) +
	    "ApplyCommandParameters: index(0) nRet(0)\n"
	    "SetNumericalParam: check(1) index(4) val(5) min(1) max(999) "
	    "nResult(0)\n"
	    "ApplyCommandParameters: index(4) nRet(0)\n";
	EXPECT_EQ(ReadFile(LogPath()), first);

	const RunResult refused = Run({"-md", "Thicker"});
	EXPECT_EQ(refused.nStatus, 11);
	// The second run loads the 5 copies that the first one saved, and its lines follow the first
	// run's in the same log.
	EXPECT_EQ(ReadFile(LogPath()), first + LoadLines(5) +
		"ApplyCommandParameters: index(0) nRet(-2)\n");
}

TEST_F(TraceLogTest, LogThatCannotBeOpenedEndsTheRun)
{
	RemoveTree(LogDir());
	const std::string before = ReadFile(RcPath());
	const RunResult result = Run({"-md", "Thick"});
	EXPECT_EQ(result.nStatus, 1);
	EXPECT_EQ(result.out, "\n!!! log file open error.!!! [" + LogPath() +
		"]\n");
	EXPECT_EQ(result.err, "");
	EXPECT_EQ(ReadFile(RcPath()), before);
	EXPECT_FALSE(Exists(RcnamePath())) << "stopped at the first trace point";
}

TEST_F(TraceLogTest, LinkAtTheLogPathIsNotFollowed)
{
	const std::string victim = scratch_ / "victim";
	WriteFile(victim, "precious");
	ASSERT_EQ(::symlink(victim.c_str(), LogPath().c_str()), 0);
	const RunResult result = Run({"-md", "Thick"});
	EXPECT_EQ(result.nStatus, 1);
	EXPECT_EQ(result.out, "\n!!! log file open error.!!! [" + LogPath() +
		"]\n");
	EXPECT_EQ(ReadFile(victim), "precious");
}

TEST_F(TraceLogTest, NodeAtTheLogPathIsAnOpenError)
{
	for (const OddNode kind : kOddNodes) {
		// Clears the node of the previous kind, since a new one needs the path free.
		RemoveTree(LogPath());
		if (!MakeOddNode(kind, LogPath())) {
			std::printf("SKIP: %s (needs root)\n", OddNodeName(kind));
			continue;
		}
		const std::string before = ReadFile(RcPath());
		const RunResult result = Run({"-md", "Thick"});
		EXPECT_EQ(result.nStatus, 1) << OddNodeName(kind);
		EXPECT_EQ(result.out, "\n!!! log file open error.!!! [" +
		    LogPath() + "]\n") << OddNodeName(kind);
		EXPECT_EQ(ReadFile(RcPath()), before) << OddNodeName(kind);
		// The tool must not have put a log file of its own in the node's place.
		EXPECT_FALSE(IsRegularFile(LogPath())) << OddNodeName(kind);
	}
	RemoveTree(LogPath());
}

} // namespace
} // namespace qztest
