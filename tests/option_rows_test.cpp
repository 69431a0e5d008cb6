// Keys and value words as the admin command takes them loosely: an exact
// match first, else the one candidate that matches ignoring case, and no
// guess between two.  The built-in table has no two keys or words that
// differ only in case, so a fixture row adds them.
#include "option_rows.h"
#include "pristine_record.h"

#include <gtest/gtest.h>

#include <string>

namespace qztest {
namespace {

constexpr int kMedia = 0, kPage = 1, kCopies = 4, kCollate = 5,
    kImprove = 12, kLanguage = 21;

class OptionRowsTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		RestorePristineRecord();
		// Two words of MediaType, and two keys, that differ only in case.
		static const char *const kWords[] = {"Thick", "THICK", "Plain"};
		ParamInfo &media = g_RcInfo.pParams[kMedia];
		media.ppszValue = kWords;
		media.ppszLabel = kWords;
		media.nItemCount = 3;
		media.nEnable[0] = media.nEnable[1] = media.nEnable[2] = 1;
		g_RcInfo.pParams[kPage].pszKey = "MEDIATYPE";
	}
	void TearDown() override { RestorePristineRecord(); }
};

TEST_F(OptionRowsTest, FindRowLoose)
{
	struct Case {
		const char *pszName;
		int nRow;
	};
	const Case kCases[] = {
		{"MediaType", kMedia},      // exact wins over the other in case
		{"MEDIATYPE", kPage},
		{"mediatype", -1},          // two rows: no guess
		{"pt", kPage},
		{"COPIES", kCopies},        // key and option word of one row
		{"-Copies", kCopies},
		{"cOLLATE", kCollate},
		{"language", kLanguage},    // a row without an option word
		{"--copies", -1},
		{"", -1},
	};
	for (const Case &c : kCases)
		EXPECT_EQ(qzadmin::FindRowLoose(g_RcInfo, c.pszName), c.nRow)
		    << c.pszName;
}

TEST_F(OptionRowsTest, LooseValue)
{
	struct Case {
		int nRow;
		const char *pszValue, *pszLoose;
	};
	const Case kCases[] = {
		{kMedia, "Thick", "Thick"},
		{kMedia, "THICK", "THICK"},
		{kMedia, "thick", "thick"},  // two words: no guess
		{kMedia, "PLAIN", "Plain"},
		{kMedia, "yes", "yes"},
		{kCollate, "on", "ON"},
		{kCollate, "Yes", "ON"},
		{kCollate, "TRUE", "ON"},
		{kCollate, "off", "OFF"},
		{kCollate, "NO", "OFF"},
		{kCollate, "false", "OFF"},
		{kCollate, "1", "1"},
		{kImprove, "off", "OFF"},    // words other than ON and OFF
		{kImprove, "no", "no"},
		{kImprove, "qzlesspapercurl", "QZLessPaperCurl"},
		{kCopies, "TRUE", "TRUE"},
		{kCopies, " 3", " 3"},
	};
	for (const Case &c : kCases)
		EXPECT_EQ(qzadmin::LooseValue(g_RcInfo, c.nRow, c.pszValue), c.pszLoose)
		    << c.nRow << " " << c.pszValue;
	// What is not guessed is refused with the value as given.
	const qzadmin::Verdict verdict = qzadmin::CheckValue(g_RcInfo, kMedia,
	    qzadmin::LooseValue(g_RcInfo, kMedia, "thick"));
	EXPECT_EQ(verdict.nStatus, ERR_INVALID_OPTION);
	EXPECT_EQ(verdict.message, "MediaType: 'thick' is not permitted; "
	    "permitted: Thick THICK Plain");
}

} // namespace
} // namespace qztest
