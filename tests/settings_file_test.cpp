// The settings file: reading it into the record and writing it back.
#include "sample_files.h"
#include "store_fixture.h"

#include <string>
#include <sys/stat.h>

namespace qztest {
namespace {

// The built-in record as the writer emits it, with section "Sample".
const std::string kDefaultSettings = DefaultSettings("Sample");

class SettingsFileTest : public StoreTest {
protected:
	void ResetRecord() override
	{
		StoreTest::ResetRecord();
		std::snprintf(g_RcInfo.szSection, QZ_NAME_SIZE, "Sample");
	}
	int Load(const std::string &content)
	{
		WriteFile(Path(), content);
		return LoadRcFile(Path().c_str(), &g_RcInfo);
	}
	std::string Path() const { return scratch_ / "rc"; }
	std::string WriteBack()
	{
		EXPECT_EQ(WriteRcFile(Path().c_str(), &g_RcInfo), 0);
		return ReadFile(Path());
	}
};

TEST_F(SettingsFileTest, WritesEveryRowInTableOrder)
{
	EXPECT_EQ(WriteBack(), kDefaultSettings);
}

TEST_F(SettingsFileTest, RoundTripKeepsEveryValue)
{
	std::string changed = kDefaultSettings;
	const auto Replace = [&changed](const std::string &from,
	    const std::string &to) {
		changed.replace(changed.find(from), from.size(), to);
	};
	Replace("[Sample]", "[Office]");
	Replace("MediaType=Plain", "MediaType=Thick");
	Replace("PageSize=A4", "PageSize=FanFoldGermanLegal");
	Replace("Copies=1", "Copies=-32768");
	Replace("Brightness=0", "Brightness=32767");
	Replace("Duplex=None", "Duplex=DuplexNoTumble");
	Replace("Language=us", "Language=canada");
	ASSERT_EQ(Load(changed), 0);
	EXPECT_STREQ(g_RcInfo.szSection, "Office");
	EXPECT_EQ(Row(0).nIndex, 2);
	EXPECT_EQ(WriteBack(), changed);
}

TEST_F(SettingsFileTest, ReaderTakesWhatTheFileSaysWithoutChecks)
{
	ASSERT_EQ(Load("# written by hand\n"
		       "\n"
		       "[ Office ]\n"
		       "MediaType = Thick\n"
		       "PageSize=Nonsense\n"
		       "Copies=70000\n"
		       "Brightness=-3xyz\n"
		       "Unknown=1\n"
		       "no equals\n"
		       "QZGray=ON\n"),
	    0);
	EXPECT_STREQ(g_RcInfo.szSection, "Office");
	EXPECT_EQ(Row(0).nIndex, 2);       // not permitted, taken anyway
	EXPECT_EQ(Row(1).nIndex, 0);       // unknown word keeps the selection
	EXPECT_EQ(Row(4).nValue, 4464);    // low 16 bits, no bounds
	EXPECT_EQ(Row(13).nValue, -3);
	EXPECT_EQ(Row(9).nIndex, 1);
	const std::string written = WriteBack();
	EXPECT_EQ(written.find("[Office]\nMediaType=Thick\nPageSize=A4\n"), 0u);
	EXPECT_NE(written.find("\nCopies=4464\n"), std::string::npos);
	EXPECT_EQ(written.find("Unknown"), std::string::npos);
}

TEST_F(SettingsFileTest, StructureErrors)
{
	struct Case {
		const char *pszName;
		std::string content;
		int nStatus;
		const char *pszSection;
	};
	const Case kCases[] = {
		{"setting before the header", "MediaType=Thick\n[S]\n", 5,
		    "Sample"},
		{"unknown line before the header", "hello\n[S]\n", 5, "Sample"},
		{"second header", "[A]\n[B]\n", 5, "A"},
		{"empty name", "[]\n", 5, "Sample"},
		{"lone bracket", "[\n", 5, "Sample"},
		{"name of 32", "[" + std::string(32, 'n') + "]\n", 5, "Sample"},
		{"name of 31", "[" + std::string(31, 'n') + "]\n", 0,
		    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
		{"no closing bracket", "[Abc\n", 0, "Abc"},
		{"text after the bracket", "[Abc]def\n", 0, "Abc"},
		{"no header at all", "# nothing\n\n", 0, "Sample"},
		{"empty file", "", 0, "Sample"},
		{"lone CR before the header", "\r\n[A]\r\n", 0, "A"},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszName);
		ResetRecord();
		testing::internal::CaptureStderr();
		EXPECT_EQ(Load(c.content), c.nStatus);
		EXPECT_EQ(testing::internal::GetCapturedStderr(),
		    c.nStatus == 0 ? "" :
				     "Error: invalid printer name at rc-file !!\n");
		EXPECT_STREQ(g_RcInfo.szSection, c.pszSection);
	}
}

TEST_F(SettingsFileTest, ReadingStopsAtTheFirstStructureError)
{
	EXPECT_EQ(Load("[A]\nMediaType=Thick\n[B]\nPageSize=Letter\n"),
	    ERR_RC_PRINTER);
	EXPECT_EQ(Row(0).nIndex, 2);
	EXPECT_EQ(Row(1).nIndex, 0);
}

TEST_F(SettingsFileTest, CrlfFileReadsLikeItsLfTwin)
{
	std::string crlf;
	for (char c : kDefaultSettings) {
		if (c == '\n')
			crlf += '\r';
		crlf += c;
	}
	ASSERT_EQ(Load(crlf.replace(crlf.find("Plain"), 5, "Thick")), 0);
	EXPECT_EQ(Row(0).nIndex, 2);
	EXPECT_EQ(WriteBack(), SettingsText("Sample", {{"MediaType", "Thick"}}));
}

TEST_F(SettingsFileTest, WriterReplacesTheFileWhole)
{
	WriteFile(Path(), std::string(5000, 'x'));
	::chmod(Path().c_str(), 0600);
	const mode_t nOldMask = ::umask(077);
	EXPECT_EQ(WriteRcFile(Path().c_str(), &g_RcInfo), 0);
	::umask(nOldMask);
	EXPECT_EQ(ReadFile(Path()), kDefaultSettings);
	EXPECT_EQ(ModeOf(Path()), 0600u) << "a private file stays private";
	EXPECT_EQ(ListDir(scratch_.Path()), std::vector<std::string>{"rc"});
	::chmod(Path().c_str(), 0666);
	EXPECT_EQ(WriteRcFile(Path().c_str(), &g_RcInfo), 0);
	EXPECT_EQ(ModeOf(Path()), 0664u) << "never writable by everyone";
	const std::string fresh = scratch_ / "fresh";
	EXPECT_EQ(WriteRcFile(fresh.c_str(), &g_RcInfo), 0);
	EXPECT_EQ(ModeOf(fresh), 0644u);
}

TEST_F(SettingsFileTest, WriterFailuresAreReportedAndLeaveNothing)
{
	testing::internal::CaptureStderr();
	const std::string missing = scratch_ / "no/such/dir/rc";
	EXPECT_EQ(WriteRcFile(missing.c_str(), &g_RcInfo), ERR_OPEN_FILE);
	Row(0).nIndex = -1;  // a choice row without a selection cannot be written
	WriteFile(Path(), "previous");
	EXPECT_EQ(WriteRcFile(Path().c_str(), &g_RcInfo), ERR_OPEN_FILE);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
	    "Error: " + missing + " :cannot open file !!\n" + "Error: " +
		Path() + " :cannot open file !!\n");
	EXPECT_EQ(ReadFile(Path()), "previous");
	EXPECT_EQ(ListDir(scratch_.Path()), std::vector<std::string>{"rc"});
}

TEST_F(SettingsFileTest, WriteParamLine)
{
	char szLine[64] = "untouched";
	EXPECT_EQ(WriteParamLine(szLine, sizeof szLine, 1, &g_RcInfo), 12);
	EXPECT_STREQ(szLine, "PageSize=A4\n");
	Row(15).nValue = -10;
	EXPECT_EQ(WriteParamLine(szLine, sizeof szLine, 15, &g_RcInfo), 11);
	EXPECT_STREQ(szLine, "RedKey=-10\n");
	for (int nRow : {-1, 22}) {
		std::snprintf(szLine, sizeof szLine, "untouched");
		EXPECT_EQ(WriteParamLine(szLine, sizeof szLine, nRow, &g_RcInfo), 0);
		EXPECT_STREQ(szLine, "untouched");
	}
	EXPECT_EQ(WriteParamLine(szLine, 12, 1, &g_RcInfo), -1) << "too small";
	Row(2).nIndex = 7;
	EXPECT_EQ(WriteParamLine(szLine, sizeof szLine, 2, &g_RcInfo), -1);
}

TEST_F(SettingsFileTest, FormatGivesExactlyWhatTheWriterWrites)
{
	ASSERT_EQ(Load("[Office]\nMediaType=Thick\nCopies=70000\nRedKey=-3\n"), 0);
	char szText[QZ_RC_TEXT_SIZE];
	const int nLength = FormatRcFile(szText, sizeof szText, &g_RcInfo);
	ASSERT_GT(nLength, 0);
	EXPECT_EQ(std::string(szText, static_cast<std::size_t>(nLength)),
	    WriteBack());
	EXPECT_EQ(FormatRcFile(szText, nLength, &g_RcInfo), -1) << "no room for NUL";
	EXPECT_EQ(FormatRcFile(szText, nLength + 1, &g_RcInfo), nLength);
	Row(0).nIndex = -1;
	EXPECT_EQ(FormatRcFile(szText, sizeof szText, &g_RcInfo), -1);
}

TEST_F(SettingsFileTest, UnreadableFileIsReported)
{
	testing::internal::CaptureStderr();
	EXPECT_EQ(LoadRcFile((scratch_ / "missing").c_str(), &g_RcInfo),
	    ERR_OPEN_FILE);
	EXPECT_EQ(LoadRcFile(scratch_.Path().c_str(), &g_RcInfo), ERR_OPEN_FILE);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
	    "Error: " + (scratch_ / "missing") + " :cannot open file !!\n" +
		"Error: " + scratch_.Path() + " :cannot open file !!\n");
}

} // namespace
} // namespace qztest
