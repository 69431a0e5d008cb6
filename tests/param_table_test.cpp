// The built-in table, row kinds, lookups and the setters of one row.
#include "store_fixture.h"

#include <climits>
#include <string>

namespace qztest {
namespace {

using ParamTableTest = StoreTest;

// Pins down the built-in parameter table and the functions that look up or change one of its rows.
// The tests work on the global g_RcInfo, reached through Row(n) with n the row's place in the
// table, so the order of rows is part of what is checked. Lookups turn a "key=value" line or an
// option word into a row number; the setters then store a list choice in nIndex or a number in
// nValue. Whether a setter obeys the permission flags or bounds depends on its check argument.
// Tables of cases that change a row call ResetRecord before each case.
struct RowFacts {
	int nRow;
	const char *pszKey;
	const char *pszOption;
	int nItemCount;
	int nKind;
	int nIndex;
	int nValue;
};

// Peers find settings by these keys and users by these options.
constexpr RowFacts kRows[] = {
	{0, "MediaType", "-md", 14, PARAM_TYPE_LIST, 0, 0},
	{1, "PageSize", "-pt", 22, PARAM_TYPE_LIST, 0, 0},
	{2, "InputSlot", "-inslot", 7, PARAM_TYPE_LIST, 0, 0},
	{3, "QZResolution", "-reso", 2, PARAM_TYPE_LIST, 1, 0},
	{4, "Copies", "-copies", 0, PARAM_TYPE_RANGE, -1, 1},
	{5, "Collate", "-collate", 2, PARAM_TYPE_LIST, 0, 0},
	{6, "QZReverse", "-rev", 2, PARAM_TYPE_LIST, 0, 0},
	{7, "QZMonoColor", "-corm", 3, PARAM_TYPE_LIST, 0, 0},
	{8, "QZColorMatching", "-cm", 3, PARAM_TYPE_LIST, 0, 0},
	{9, "QZGray", "-gray", 2, PARAM_TYPE_LIST, 0, 0},
	{10, "QZEnhanceBlkPrt", "-bp", 2, PARAM_TYPE_LIST, 0, 0},
	{11, "TonerSaveMode", "-ts", 2, PARAM_TYPE_LIST, 0, 0},
	{12, "QZImproveOutput", "-improve", 3, PARAM_TYPE_LIST, 0, 0},
	{13, "Brightness", "-brit", 0, PARAM_TYPE_RANGE, -1, 0},
	{14, "Contrast", "-cont", 0, PARAM_TYPE_RANGE, -1, 0},
	{15, "RedKey", "-red", 0, PARAM_TYPE_RANGE, -1, 0},
	{16, "GreenKey", "-green", 0, PARAM_TYPE_RANGE, -1, 0},
	{17, "BlueKey", "-blue", 0, PARAM_TYPE_RANGE, -1, 0},
	{18, "Saturation", "-satu", 0, PARAM_TYPE_RANGE, -1, 0},
	{19, "Duplex", "-duplex", 3, PARAM_TYPE_LIST, 0, 0},
	{20, "QZSkipBlank", "-sb", 2, PARAM_TYPE_NONE, 0, 0},
	{21, "Language", nullptr, 3, PARAM_TYPE_FIXED, 0, 0},
};

TEST_F(ParamTableTest, RowsStartAsBuiltIn)
{
	// Stops here on a wrong count, because the loop below indexes the rows by number.
	ASSERT_EQ(g_RcInfo.nParamCount, QZ_PARAM_COUNT);
	EXPECT_EQ(g_RcInfo.nFixedConstraints, 2);
	EXPECT_EQ(g_RcInfo.nConstraints, 2);
	EXPECT_STREQ(g_RcInfo.szPrinter, "");
	for (const RowFacts &facts : kRows) {
		SCOPED_TRACE(facts.pszKey);
		const ParamInfo &row = Row(facts.nRow);
		EXPECT_STREQ(row.pszKey, facts.pszKey);
		if (facts.pszOption == nullptr)
			EXPECT_EQ(row.pszOption, nullptr);
		else
			EXPECT_STREQ(row.pszOption, facts.pszOption);
		EXPECT_EQ(row.nItemCount, facts.nItemCount);
		EXPECT_EQ(GetParamType(facts.nRow, &g_RcInfo), facts.nKind);
		EXPECT_EQ(row.nIndex, facts.nIndex);
		EXPECT_EQ(row.nValue, facts.nValue);
		EXPECT_EQ(row.nMin, 0);
		EXPECT_EQ(row.nMax, 0);
		// Only the rows the capability file never reaches permit anything.
		const int nPermitted = facts.nRow >= 20 ? 1 : 0;
		// Goes through the whole flag array, not just the choices in use: Language has three flags
		// at 1 and the rest at 0, and a number row has none set.
		for (int i = 0; i < QZ_MAX_CHOICES; ++i)
			EXPECT_EQ(row.nEnable[i], i < row.nItemCount ? nPermitted : 0);
	}
}

TEST_F(ParamTableTest, ChoicesKeepTheirOwnSpellingAndCodes)
{
	struct Choice {
		int nRow, nIndex;
		const char *pszValue, *pszLabel;
		int nCode;
	};
	// A choice's code cannot be worked out from its position: Env is at 6 with code 7, Auto at 0
	// with code 2. Value and label also differ in more than case, as with "600x2400dpi" and
	// "2400x600dpi".
	const Choice kChoices[] = {
		{0, 6, "Env", "Envelopes", 7},       // no media has code 6
		{0, 9, "PostCard", "PostCard", 10},
		{0, 13, "ColoredPaper", "Coloured Paper", 14},
		{1, 9, "JISB6", "JIS B6", 256},
		{1, 16, "Postcard", "Hagaki", 43},
		{1, 21, "MexicanLegal", "Mexico Legal", 78},
		{2, 6, "MPTray", "MP Tray", 258},
		{3, 1, "600x2400dpi", "2400x600dpi", 2},
		{7, 0, "Auto", "Auto", 2},
		{12, 0, "OFF", "off", 0},
		{19, 1, "DuplexTumble", "Shot-edged binding", 1},
		{21, 2, "other", "LANG_OTHER", 0},
	};
	for (const Choice &choice : kChoices) {
		SCOPED_TRACE(choice.pszValue);
		const ParamInfo &row = Row(choice.nRow);
		EXPECT_STREQ(row.ppszValue[choice.nIndex], choice.pszValue);
		EXPECT_STREQ(row.ppszLabel[choice.nIndex], choice.pszLabel);
		EXPECT_EQ(row.pnInnerValue[choice.nIndex], choice.nCode);
	}
}

TEST_F(ParamTableTest, KindOfRowsOutsideTheTableIsNone)
{
	for (int nRow : {-2, -1, 22, 1000, INT_MIN, INT_MAX})
		EXPECT_EQ(GetParamType(nRow, &g_RcInfo), PARAM_TYPE_NONE) << nRow;
	// The limit is the record's own nParamCount, not the size of the built-in table. Row 5 is a
	// list in the full table but has no kind once the count is 5, while row 4 keeps its own.
	// Working on a copy leaves the global record whole.
	RcInfo shortRecord = g_RcInfo;
	shortRecord.nParamCount = 5;
	EXPECT_EQ(GetParamType(5, &shortRecord), PARAM_TYPE_NONE);
	EXPECT_EQ(GetParamType(4, &shortRecord), PARAM_TYPE_RANGE);
}

TEST_F(ParamTableTest, KindOfANullRecordStopsTheProgram)
{
	// EXPECT_DEATH runs the call in a child process and matches its error output, so the test
	// program itself goes on.
	EXPECT_DEATH(GetParamType(0, nullptr), "pRcInfo != NULL");
}

TEST_F(ParamTableTest, SplitParamLine)
{
	struct Case {
		const char *pszLine;
		int nRow;
		const char *pszValue;
	};
	// The two failures differ. An unknown key gives -1 with the value still copied out; a line
	// without an equals sign gives -2 and leaves the buffer as it was. The split is at the first
	// equals sign, so "Copies==5" yields "=5".
	const Case kCases[] = {
		{"MediaType=Plain", 0, "Plain"},
		{"Copies==5", 4, "=5"},
		{"Language=", 21, ""},
		{"Bogus=1", -1, "1"},
		{"=Plain", -1, "Plain"},
		{"mediatype=Plain", -1, "Plain"},
		{"MediaType", -2, "untouched"},
		{"", -2, "untouched"},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszLine);
		char szValue[QZ_VALUE_SIZE] = "untouched";
		EXPECT_EQ(SplitParamLine(c.pszLine, szValue), c.nRow);
		EXPECT_STREQ(szValue, c.pszValue);
	}
}

TEST_F(ParamTableTest, FindParamByOption)
{
	struct Case {
		const char *pszOption;
		int nRow;
	};
	// An option must match in full, with its dash and in its own case. A key is not accepted in
	// its place, not even for Language, which has no option.
	const Case kCases[] = {{"-md", 0}, {"-copies", 4}, {"-satu", 18},
	    {"-sb", 20}, {"-duplex", 19}, {"-rcfile", -1}, {"-MD", -1},
	    {"md", -1}, {"", -1}, {"Language", -1}};
	for (const Case &c : kCases)
		EXPECT_EQ(FindParamByOption(c.pszOption), c.nRow) << c.pszOption;
}

TEST_F(ParamTableTest, EnableParamItemOnlySetsFlags)
{
	// The result is 1 when the word was found and 0 when not. Copies has no words to find, so "5"
	// fails there.
	EXPECT_EQ(EnableParamItem("Thick", &Row(0)), 1);
	EXPECT_EQ(Row(0).nEnable[2], 1);
	EXPECT_EQ(EnableParamItem("thick", &Row(0)), 0);
	EXPECT_EQ(EnableParamItem("", &Row(0)), 0);
	EXPECT_EQ(EnableParamItem("5", &Row(4)), 0);
	Row(0).nEnable[2] = 7;  // anything but 1 prohibits; enabling resets it
	EXPECT_EQ(EnableParamItem("Thick", &Row(0)), 1);
	EXPECT_EQ(Row(0).nEnable[2], 1);
	// A sum of 1 shows that the failed calls set no flag and that enabling Thick left its
	// neighbours alone.
	int nSet = 0;
	for (int i = 0; i < Row(0).nItemCount; ++i)
		nSet += Row(0).nEnable[i];
	EXPECT_EQ(nSet, 1);
}

TEST_F(ParamTableTest, SelectParamItem)
{
	struct Case {
		const char *pszValue;
		int nCheck;
		bool bPermitted;
		int nResult;
		int nIndexAfter;  // nIndex starts at 0
	};
	// A known word that is not permitted gives -2 and also sets nIndex to -1, so the earlier
	// choice is lost. An unknown word gives -1 and leaves nIndex alone. With check 0 the flags are
	// ignored, and Thick is chosen although it is prohibited.
	const Case kCases[] = {
		{"Plain", 1, false, -2, -1},
		{"Plain", 0, false, 0, 0},
		{"Thick", 0, false, 0, 2},
		{"Thick", 1, true, 0, 2},
		{"plain", 0, true, -1, 0},
		{"Plain ", 1, true, -1, 0},
		{"", 1, true, -1, 0},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(std::string(c.pszValue) + " check " +
		    std::to_string(c.nCheck));
		// Without this, the index and flags left by one case would decide the next.
		ResetRecord();
		if (c.bPermitted)
			PermitAll(0);
		EXPECT_EQ(SelectParamItem(0, c.pszValue, &g_RcInfo, c.nCheck),
		    c.nResult);
		EXPECT_EQ(Row(0).nIndex, c.nIndexAfter);
	}
	ResetRecord();
	EXPECT_EQ(SelectParamItem(4, "1", &g_RcInfo, 0), -1) << "number row";
	// Rows 20 and 21 start with their choices permitted, so a checked selection works without
	// PermitAll.
	EXPECT_EQ(SelectParamItem(20, "ON", &g_RcInfo, 1), 0) << "built-in";
	EXPECT_EQ(SelectParamItem(21, "canada", &g_RcInfo, 1), 0);
	EXPECT_EQ(Row(21).nIndex, 1);
}

TEST_F(ParamTableTest, SetNumericalParam)
{
	struct Case {
		const char *pszText;
		int nCheck;
		int nResult;
		int nValueAfter;  // nValue starts at 1, bounds 1..999
	};
	// Parsing skips leading blanks and stops at the first character that is not a digit: "12abc"
	// is 12, "0x10" is 0, and "abc" is 0, which the lower bound of 1 refuses. Unchecked values
	// keep their low 16 bits as a signed number: 70000 - 65536 = 4464, and 32768 becomes -32768. A
	// refusal leaves nValue at 1.
	const Case kCases[] = {
		{"12", 1, 0, 12},
		{"12abc", 1, 0, 12},
		{"  +7", 1, 0, 7},
		{"999", 1, 0, 999},
		{"1000", 1, -3, 1},
		{"abc", 1, -3, 1},
		{"-1", 1, -3, 1},
		{"99999999999", 1, -3, 1},
		{"70000", 1, -3, 1},
		{"70000", 0, 0, 4464},
		{"0", 0, 0, 0},
		{"32768", 0, 0, -32768},
		{"99999999999", 0, 0, -1},   // saturates at INT32_MAX first
		{"-99999999999", 0, 0, 0},   // INT32_MIN keeps no low bits
		{"0x10", 0, 0, 0},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(std::string(c.pszText) + " check " +
		    std::to_string(c.nCheck));
		ResetRecord();
		// The built-in bounds are 0 and 0, which would refuse even 12, so the case sets its own.
		Row(4).nMin = 1;
		Row(4).nMax = 999;
		EXPECT_EQ(SetNumericalParam(4, c.pszText, &g_RcInfo, c.nCheck),
		    c.nResult);
		EXPECT_EQ(Row(4).nValue, c.nValueAfter);
	}
}

TEST_F(ParamTableTest, NumberRowsAcceptOnlyZeroBeforeAnyCapabilityFile)
{
	// Both bounds are still 0 in these rows. Copies starts with the value 1, yet a checked "1" is
	// refused there too.
	for (int nRow : {4, 13, 14, 15, 16, 17, 18}) {
		EXPECT_EQ(SetNumericalParam(nRow, "0", &g_RcInfo, 1), 0) << nRow;
		EXPECT_EQ(SetNumericalParam(nRow, "1", &g_RcInfo, 1), -3) << nRow;
		EXPECT_EQ(SetNumericalParam(nRow, "-1", &g_RcInfo, 1), -3) << nRow;
	}
}

TEST_F(ParamTableTest, SetNumericalParamTracesItsDecision)
{
	Row(13).nMin = -15;
	Row(13).nMax = 15;
	// 20 is above 15 and is refused, but the call is traced all the same, with the parsed value
	// and the result. The second call shows that an unchecked one reports the bounds too.
	SetNumericalParam(13, "20", &g_RcInfo, 1);
	SetNumericalParam(13, "-4", &g_RcInfo, 0);
	EXPECT_EQ(TraceText(),
	    "SetNumericalParam: check(1) index(13) val(20) min(-15) max(15) "
	    "nResult(-3)\n"
	    "SetNumericalParam: check(0) index(13) val(-4) min(-15) max(15) "
	    "nResult(0)\n");
}

} // namespace
} // namespace qztest
