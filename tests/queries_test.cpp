// Read-side queries of the record and the "-P" handler.
#include "store_fixture.h"

#include <string>

namespace qztest {
namespace {

using QueriesTest = StoreTest;

// Size is what the caller claims, not what the buffer has: szBuf holds 64 bytes in each case, so
// the small and negative sizes test the check itself. "Plain" has 5 characters and a terminator,
// so a size of 6 takes it and 5 does not; the number 5 needs 2.
TEST_F(QueriesTest, GetParamItemValue)
{
	struct Case {
		const char *pszName;
		int nRow;
		int nSize;
		int nResult;
		const char *pszText;  // buffer afterwards
	};
	const Case kCases[] = {
		{"choice", 0, 64, 0, "Plain"},
		{"fixed row", 21, 64, 0, "us"},
		{"row 20 never has a value", 20, 64, -1, "untouched"},
		{"number in bounds", 4, 3, 0, "5"},
		{"text and terminator just fit", 4, 2, 0, "5"},
		{"too small", 4, 1, -1, "untouched"},
		{"choice just fits", 0, 6, 0, "Plain"},
		{"choice one short", 0, 5, -1, "untouched"},
		{"negative size", 0, -4, -1, "untouched"},
		{"row -1", -1, 64, -1, "untouched"},
		{"row 22", 22, 64, -1, "untouched"},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszName);
		// Starts each case from the same record, so the change to row 4 is made afresh and no case
		// leans on the one before.
		ResetRecord();
		// A number is judged against its row's bounds. Here 5 lies within 1 to 999, which leaves
		// the size as the one reason to refuse row 4.
		Row(4).nMin = 1;
		Row(4).nMax = 999;
		Row(4).nValue = 5;
		// Refilled in each pass: a refusal must leave the buffer alone, and a partly written text
		// would show against this word.
		char szBuf[64] = "untouched";
		EXPECT_EQ(GetParamItemValue(c.nRow, &g_RcInfo, szBuf, c.nSize),
		    c.nResult);
		EXPECT_STREQ(szBuf, c.pszText);
	}
}

// A size of 3 cannot hold "Plain" and its terminator. The trace is compared as a whole, so a
// second message or a changed wording fails the test too.
TEST_F(QueriesTest, RefusalForSizeIsTraced)
{
	char szBuf[8] = "";
	GetParamItemValue(0, &g_RcInfo, szBuf, 3);
	EXPECT_EQ(TraceText(), "ERROR: Insufficient buffer size.\n");
}

TEST_F(QueriesTest, NumbersNeedValidBounds)
{
	struct Case {
		// Plain ints keep the table readable; the values stay within -32768 to 32767, so the casts
		// to int16_t below lose nothing.
		int nMin, nMax, nValue, nResult;
		const char *pszText;
	};
	const Case kCases[] = {
		{0, 0, 0, 0, "0"},          // never set: only 0 counts
		{0, 0, 1, -1, "untouched"},
		{-15, 15, -15, 0, "-15"},
		{-15, 15, 16, -1, "untouched"},
		{5, 1, 3, -1, "untouched"}, // inverted bounds
		{-32768, 32767, -32768, 0, "-32768"},
	};
	for (const Case &c : kCases) {
		Row(13).nMin = static_cast<int16_t>(c.nMin);
		Row(13).nMax = static_cast<int16_t>(c.nMax);
		Row(13).nValue = static_cast<int16_t>(c.nValue);
		char szBuf[16] = "untouched";
		// The longest text here, "-32768", takes 7 bytes of 16, so a refusal can come from the
		// bounds alone and not from the size.
		EXPECT_EQ(GetParamItemValue(13, &g_RcInfo, szBuf, sizeof szBuf),
		    c.nResult) << c.nValue;
		EXPECT_STREQ(szBuf, c.pszText) << c.nValue;
	}
}

TEST_F(QueriesTest, ChoicesNeedAValidSelection)
{
	char szBuf[16] = "untouched";
	// Row 0 has 13 as its last valid index, so 14 is the first one past the end. The three
	// refusals share one buffer, and the check after the loop covers them together.
	for (int nIndex : {-1, 14, 30}) {
		Row(0).nIndex = static_cast<int16_t>(nIndex);
		EXPECT_EQ(GetParamItemValue(0, &g_RcInfo, szBuf, sizeof szBuf), -1);
	}
	EXPECT_STREQ(szBuf, "untouched");
	Row(0).nIndex = 13;
	EXPECT_EQ(GetParamItemValue(0, &g_RcInfo, szBuf, sizeof szBuf), 0);
	EXPECT_STREQ(szBuf, "ColoredPaper");
}

// Each call dies in a child process, so the record and this test go on unharmed. A size of 0 ends
// the process, while the -4 in the first test is merely refused with -1.
TEST_F(QueriesTest, GetParamItemValueChecksItsArguments)
{
	char szBuf[8];
	EXPECT_DEATH(GetParamItemValue(0, nullptr, szBuf, 8), "pRcInfo != NULL");
	EXPECT_DEATH(GetParamItemValue(0, &g_RcInfo, nullptr, 8),
	    "pszBuf != NULL");
	EXPECT_DEATH(GetParamItemValue(0, &g_RcInfo, szBuf, 0), "nSize != 0");
}

TEST_F(QueriesTest, GetPjpInnerValue)
{
	struct Case {
		int nRow, nIndex, nCode;
	};
	// The code is not worked out from the index by one rule: index 1 gives 2 on rows 3 and 21 but
	// 1 on row 20, and index 9 of row 1 gives 256.
	const Case kCases[] = {{0, 6, 7}, {1, 9, 256}, {2, 6, 258}, {3, 1, 2},
	    {7, 0, 2}, {12, 2, 2}, {19, 2, 2}, {20, 1, 1}, {21, 1, 2}};
	for (const Case &c : kCases) {
		Row(c.nRow).nIndex = static_cast<int16_t>(c.nIndex);
		EXPECT_EQ(GetPjpInnerValue(c.nRow, &g_RcInfo), c.nCode) << c.nRow;
	}
}

TEST_F(QueriesTest, GetPjpInnerValueNeedsASelection)
{
	// Row 4 holds a number and has no selection in the starting record, so it fails the same check
	// as an index set to -1.
	EXPECT_DEATH(GetPjpInnerValue(4, &g_RcInfo), "pParam->nIndex >= 0");
	Row(0).nIndex = -1;
	EXPECT_DEATH(
	    {
		    GetPjpInnerValue(0, &g_RcInfo);
	    },
	    "pParam->nIndex >= 0");
	// An index of 14 passes the check for negatives and is stopped by the item count.
	// GetParamItemValue returns -1 for the same index; this call ends the process.
	Row(0).nIndex = 14;
	EXPECT_DEATH(GetPjpInnerValue(0, &g_RcInfo), "nItemCount");
}

TEST_F(QueriesTest, GetParamValueString)
{
	Row(1).nIndex = 16;
	EXPECT_STREQ(GetParamValueString("PageSize", &g_RcInfo), "Postcard");
	EXPECT_STREQ(GetParamValueString("Language", &g_RcInfo), "us");
	EXPECT_STREQ(GetParamValueString("QZResolution", &g_RcInfo),
	    "600x2400dpi");
	// Null covers several cases alike: a number row such as Copies, a name in other letter case,
	// an empty name and a selection out of range. A caller must test for it before using the text.
	EXPECT_EQ(GetParamValueString("Copies", &g_RcInfo), nullptr);
	EXPECT_EQ(GetParamValueString("pagesize", &g_RcInfo), nullptr);
	EXPECT_EQ(GetParamValueString("", &g_RcInfo), nullptr);
	Row(0).nIndex = -1;
	EXPECT_EQ(GetParamValueString("MediaType", &g_RcInfo), nullptr);
	Row(0).nIndex = 14;
	EXPECT_EQ(GetParamValueString("MediaType", &g_RcInfo), nullptr);
}

TEST_F(QueriesTest, SetPrinterOption)
{
	struct Case {
		const char *pszOption;
		std::string value;
		int nStatus;
		const char *pszSection;
	};
	// The longest name accepted has 31 characters; one more is refused whole, not cut short.
	const std::string name31(31, 'n');
	const Case kCases[] = {
		{"-P", "Office", 0, "Office"},
		{"-P", name31, 0, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
		{"-P", name31 + "x", 2, "Start"},
		{"-P", "", 2, "Start"},
		{"-p", "Office", 2, "Start"},
		{"-md", "Plain", 2, "Start"},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.value);
		// Put back before each case, so that a refused option shows by leaving "Start" in place.
		std::snprintf(g_RcInfo.szSection, QZ_NAME_SIZE, "Start");
		// The option stands in slot 1 and its value in slot 2. Slot 0 is null, so these cases also
		// show that the handler does not need it.
		const char *apszArgs[] = {nullptr, c.pszOption, c.value.c_str()};
		testing::internal::CaptureStderr();
		EXPECT_EQ(SetPrinterOption(apszArgs, &g_RcInfo), c.nStatus);
		// Success must print nothing. Reading the captured text also ends the capture begun before
		// the call, so the two have to stay paired.
		EXPECT_EQ(testing::internal::GetCapturedStderr(),
		    c.nStatus == 0 ? "" : "Error: " + std::string(c.pszOption) +
			    " " + c.value + " :invalid option !!\n");
		EXPECT_STREQ(g_RcInfo.szSection, c.pszSection);
	}
}

} // namespace
} // namespace qztest
