// The capability file: which choices a printer permits, and its bounds.
#include "store_fixture.h"
#include "trace_capture.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace qztest {
namespace {

class CapabilityFileTest : public StoreTest {
protected:
	int Load(const std::string &content)
	{
		WriteFile(scratch_ / "func", content);
		return LoadFuncFile((scratch_ / "func").c_str(), &g_RcInfo);
	}
	// Value words of row 0 that are permitted.
	std::vector<std::string> PermittedMedia()
	{
		std::vector<std::string> words;
		for (int i = 0; i < Row(0).nItemCount; ++i) {
			if (Row(0).nEnable[i] == 1)
				words.emplace_back(Row(0).ppszValue[i]);
		}
		return words;
	}
};

using Words = std::vector<std::string>;

TEST_F(CapabilityFileTest, ListEntries)
{
	struct Case {
		const char *pszEntry;
		int nResult;
		Words permitted;
	};
	const Case kCases[] = {
		{"{Plain,Foo}", 0, {"Plain"}},
		{"{Thick,Plain}", 0, {"Plain", "Thick"}},
		{"{Foo}", -1, {}},
		{"{}", -1, {}},
		{"{Plain", -1, {}},
		{"{Plain,Thin", -1, {"Plain"}},
		{"Plain,Thin}", -1, {}},
		{"{plain}", -1, {}},
		{"{Plain,Thin},", 0, {"Plain", "Thin"}},
		{"{Plain},Thin}", 0, {"Plain"}},
		{"{Plain,,Thin}", 0, {"Plain", "Thin"}},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszEntry);
		ResetRecord();
		EXPECT_EQ(EntrySelectList(0, c.pszEntry, &g_RcInfo), c.nResult);
		EXPECT_EQ(PermittedMedia(), c.permitted);
	}
}

TEST_F(CapabilityFileTest, RangeEntries)
{
	struct Case {
		const char *pszEntry;
		int nResult, nMin, nMax;
	};
	const Case kCases[] = {
		{"{\"1~999\"}", 0, 1, 999},
		{"{\"10~1\"}", 0, 1, 10},
		{"{\"-15~15\"}", 0, -15, 15},
		{"{\"~\"}", 0, 0, 0},
		{"{\"1~70000\"}", 0, 1, 4464},  // kept in 16 bits
		{"{\"2~5\"junk", 0, 2, 5},
		{"{1~5}", -1, 7, 9},
		{"{\"15\"}", -1, 7, 9},
		{"{\"1~5", -1, 7, 9},
		{"\"1~5\"", -1, 7, 9},
		{"{", -1, 7, 9},
		{"", -1, 7, 9},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszEntry);
		Row(4).nMin = 7;
		Row(4).nMax = 9;
		EXPECT_EQ(EntrySelectRange(4, c.pszEntry, &g_RcInfo), c.nResult);
		EXPECT_EQ(Row(4).nMin, c.nMin);
		EXPECT_EQ(Row(4).nMax, c.nMax);
	}
}

TEST_F(CapabilityFileTest, RangeEntriesAreTraced)
{
	EntrySelectRange(4, "{\"1~99\"}", &g_RcInfo);
	EntrySelectRange(4, "{1~9\"}", &g_RcInfo);
	EntrySelectRange(4, "{\"19}", &g_RcInfo);
	EXPECT_EQ(TraceText(),
	    "EntrySelectRange: index(4) param({\"1~99\"})\n"
	    "EntrySelectRange: Min(1) Max(99)\n"
	    "EntrySelectRange: index(4) param({1~9\"})\n"
	    "EntrySelectRange error: ([0]=1) (~=2) (\"=4)\n"
	    "EntrySelectRange: index(4) param({\"19})\n"
	    "EntrySelectRange error: ([0]=\") (~=0) (\"=0)\n");
}

TEST_F(CapabilityFileTest, OnlySelectionItemSectionsCount)
{
	ASSERT_EQ(Load("MediaType={Plain}\n"
		       "[ Selection Item ]\n"
		       "# MediaType={Glossy}\n"
		       "\n"
		       "  Media Type = { Thin , Thick }\n"
		       "Copies={\"1~99\"}\n"
		       "[Other]\n"
		       "MediaType={Label}\n"
		       "Copies={\"5~6\"}\n"
		       "[SelectionItem]\n"
		       "MediaType={Env}\n"
		       "Bogus={Plain}\n"
		       "no equals sign\n"),
	    0);
	EXPECT_EQ(PermittedMedia(), (Words{"Thin", "Thick", "Env"}));
	EXPECT_EQ(Row(4).nMin, 1);
	EXPECT_EQ(Row(4).nMax, 99);
	EXPECT_EQ(TraceText().find("LoadFuncFile: file("), 0u);
	EXPECT_NE(TraceText().find("Section OK :[SelectionItem]\n"),
	    std::string::npos);
}

TEST_F(CapabilityFileTest, WithoutItsSectionNothingIsPermitted)
{
	ASSERT_EQ(Load("MediaType={Plain}\nCopies={\"1~9\"}\n"), 0);
	EXPECT_TRUE(PermittedMedia().empty());
	EXPECT_EQ(Row(4).nMax, 0);
}

TEST_F(CapabilityFileTest, EffectsAccumulate)
{
	ASSERT_EQ(Load("[SelectionItem]\nMediaType={Plain}\nCopies={\"1~9\"}\n"
		       "MediaType={Thin}\nCopies={\"3~4\"}\n"),
	    0);
	EXPECT_EQ(PermittedMedia(), (Words{"Plain", "Thin"}));
	EXPECT_EQ(Row(4).nMin, 3);
	EXPECT_EQ(Row(4).nMax, 4);
}

TEST_F(CapabilityFileTest, FixedRowsKeepTheirBuiltInPermissions)
{
	ASSERT_EQ(Load("[SelectionItem]\nLanguage={us}\nQZSkipBlank={OFF}\n"),
	    0);
	for (int nRow : {20, 21}) {
		for (int i = 0; i < Row(nRow).nItemCount; ++i)
			EXPECT_EQ(Row(nRow).nEnable[i], 1) << nRow << " " << i;
	}
}

TEST_F(CapabilityFileTest, CrlfFileReadsLikeItsLfTwin)
{
	ASSERT_EQ(Load("[SelectionItem]\r\nMediaType={Plain,Thin}\r\n"
		       "Copies={\"1~9\"}\r\n"),
	    0);
	EXPECT_EQ(PermittedMedia(), (Words{"Plain", "Thin"}));
	EXPECT_EQ(Row(4).nMax, 9);
}

TEST_F(CapabilityFileTest, OverlongLinesArriveInPieces)
{
	// A 1023-character comment ends its piece; what follows on the same
	// physical line is read as a line of its own.
	ASSERT_EQ(Load("[SelectionItem]\n#" + std::string(1022, 'c') +
		       "MediaType={Thin}\n"),
	    0);
	EXPECT_EQ(PermittedMedia(), Words{"Thin"});
}

TEST_F(CapabilityFileTest, UnreadableFileIsReported)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(LoadFuncFile((scratch_ / "missing").c_str(), &g_RcInfo),
	    ERR_OPEN_FILE);
	EXPECT_EQ(LoadFuncFile(scratch_.Path().c_str(), &g_RcInfo),
	    ERR_OPEN_FILE);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
	    "Error: " + (scratch_ / "missing") + " :cannot open file !!\n" +
		"Error: " + scratch_.Path() + " :cannot open file !!\n");
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

// Each line the reader cannot use, as the report gives it.
struct Problem {
	int nLine;
	int nProblem;
	bool operator==(const Problem &other) const
	{
		return nLine == other.nLine && nProblem == other.nProblem;
	}
};

void NoteProblem(void *pContext, int nLine, int nProblem, const char *)
{
	static_cast<std::vector<Problem> *>(pContext)->push_back({nLine, nProblem});
}

TEST_F(CapabilityFileTest, ReportNamesTheLinesItCannotUse)
{
	struct Case {
		const char *pszName;
		std::string content;
		std::vector<Problem> problems;
		int nKnownEntries;
	};
	const Case kCases[] = {
		{"clean", "[SelectionItem]\nMediaType={Plain}\nCopies={\"1~9\"}\n", {}, 2},
		{"comments and blanks keep their line numbers",
		    "# c\n\n[SelectionItem]\n\nBogus={Plain}\n",
		    {{5, QZ_LINE_UNKNOWN_KEY}}, 0},
		{"entry before any section", "MediaType={Plain}\n[SelectionItem]\n",
		    {{1, QZ_LINE_OUTSIDE_SECTION}}, 0},
		{"another section: its header, not its lines",
		    "[SelectionItem]\nMediaType={Plain}\n[Other]\nFoo=bar\n",
		    {{3, QZ_LINE_OTHER_SECTION}}, 1},
		{"no equals", "[SelectionItem]\nMediaType\n", {{2, QZ_LINE_NO_EQUALS}}, 0},
		{"list not closed", "[SelectionItem]\nMediaType={Plain,Thin\n",
		    {{2, QZ_LINE_BAD_LIST}}, 1},
		{"list without a known word", "[SelectionItem]\nMediaType={Foo}\n",
		    {{2, QZ_LINE_BAD_LIST}}, 1},
		{"range without quotes", "[SelectionItem]\nCopies={1~9}\n",
		    {{2, QZ_LINE_BAD_RANGE}}, 1},
		{"a row the file cannot limit", "[SelectionItem]\nLanguage={us}\n",
		    {{2, QZ_LINE_NOT_RESTRICTABLE}}, 1},
		{"CRLF lines count as lines", "[SelectionItem]\r\nBogus=1\r\n",
		    {{2, QZ_LINE_UNKNOWN_KEY}}, 0},
		{"a long line split in pieces is one line",
		    "[SelectionItem]\n" + std::string(1500, 'x') + "\nBogus=1\n",
		    {{2, QZ_LINE_NO_EQUALS}, {2, QZ_LINE_NO_EQUALS}, {3, QZ_LINE_UNKNOWN_KEY}},
		    0},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszName);
		ResetRecord();
		WriteFile(scratch_ / "func", c.content);
		std::vector<Problem> problems;
		FileReport report{NoteProblem, &problems, -1, {}};
		EXPECT_EQ(LoadFuncFileReport((scratch_ / "func").c_str(), &g_RcInfo,
		    &report), 0);
		EXPECT_EQ(problems, c.problems);
		EXPECT_EQ(report.nKnownEntries, c.nKnownEntries);
	}
}

// Reads are bounded by what is read: a file past the limit is refused
// however it got there, with the cause in the trace.
TEST_F(CapabilityFileTest, FilesPastTheReadLimitAreRefused)
{
	const std::string path = scratch_ / "huge";
	WriteFile(path, "[SelectionItem]\nMediaType={Thick}\n");
	ASSERT_EQ(::truncate(path.c_str(), off_t{QZ_FILE_MAX} + 1), 0);  // sparse
	ClearTrace();
	testing::internal::CaptureStderr();
	EXPECT_EQ(LoadFuncFile(path.c_str(), &g_RcInfo), ERR_OPEN_FILE);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
	    "Error: " + path + " :cannot open file !!\n");
	EXPECT_NE(TraceText().find("ReportError: read (over QZ_FILE_MAX bytes): "
	    "File too large\n"), std::string::npos);
	ASSERT_EQ(::truncate(path.c_str(), off_t{QZ_FILE_MAX}), 0);
	EXPECT_EQ(LoadFuncFile(path.c_str(), &g_RcInfo), 0) << "the limit itself";
}

TEST_F(CapabilityFileTest, ReportingLoadsTheRecordAsLoadFuncFileDoes)
{
	const std::string content = "[SelectionItem]\nMediaType={Thick,Bogus\n"
	    "Copies={\"5~7\"}\n";
	ASSERT_EQ(Load(content), 0);
	const std::vector<std::string> permitted = PermittedMedia();
	const ParamInfo copies = Row(4);
	ResetRecord();
	FileReport report{};
	ASSERT_EQ(LoadFuncFileReport((scratch_ / "func").c_str(), &g_RcInfo,
	    &report), 0);
	EXPECT_EQ(PermittedMedia(), permitted);
	EXPECT_EQ(Row(4).nMin, copies.nMin);
	EXPECT_EQ(Row(4).nMax, copies.nMax);
}

} // namespace
} // namespace qztest
