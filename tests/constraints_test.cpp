// Constraint strings: matching against brace lists, and the list itself.
#include "store_fixture.h"

#include <string>

namespace qztest {
namespace {

using ConstraintTest = StoreTest;

TEST_F(ConstraintTest, WordsInAList)
{
	const std::string first = g_RcInfo.ppszConstraints[0];
	struct Case {
		int nKind;
		const char *pszValue;
		const char *pszList;
		int nMatch;
	};
	const Case kCases[] = {
		{PARAM_TYPE_LIST, "Letter_B", first.c_str(), 1},
		{PARAM_TYPE_LIST, "Hagaki_B", first.c_str(), 1},
		{PARAM_TYPE_LIST, "A4_B", first.c_str(), 1},
		{PARAM_TYPE_LIST, "600", first.c_str(), 0},  // second group
		{PARAM_TYPE_LIST, "A4", first.c_str(), 0},
		{PARAM_TYPE_FIXED, "b", "K={a,b}", 1},
		{PARAM_TYPE_LIST, "", "K={a,,b}", 1},
		{PARAM_TYPE_LIST, "", "K={}", 1},
		{PARAM_TYPE_LIST, "a", "K=}{a}", 0},
		{PARAM_TYPE_LIST, "a", "K={a", 0},
		{PARAM_TYPE_LIST, "a", "K=a}", 0},
		{PARAM_TYPE_NONE, "a", "K={a}", 0},
		{7, "a", "K={a}", 0},
		{PARAM_TYPE_LIST, nullptr, "K={a}", 0},
		{PARAM_TYPE_LIST, "a", nullptr, 0},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(std::string(c.pszValue ? c.pszValue : "(null)") + " in " +
		    (c.pszList ? c.pszList : "(null)"));
		EXPECT_EQ(MatchConstraintItem(c.nKind, c.pszValue, c.pszList),
		    c.nMatch);
	}
}

TEST_F(ConstraintTest, NumbersInARangeList)
{
	struct Case {
		const char *pszValue, *pszList;
		int nMatch;
	};
	const Case kCases[] = {
		{"2", "{1~3,7}", 1},
		{"7", "{1~3,7}", 1},
		{"5", "{1~3,7}", 0},
		{"6", "{9~4}", 1},
		{"10", "{9~4}", 0},
		{"5", "{5~}", 1},
		{"6", "{5~}", 0},
		{"0", "{~5}", 1},
		{"-3", "{-5~-1}", 1},
		{"abc", "{0}", 1},
		{"70000", "{4464}", 1},   // both sides kept in 16 bits
		{"3", "{1~3},5", 1},
		{"5", "{1~3},5", 0},
	};
	for (const Case &c : kCases) {
		EXPECT_EQ(MatchConstraintItem(PARAM_TYPE_RANGE, c.pszValue,
			      c.pszList), c.nMatch)
		    << c.pszValue << " in " << c.pszList;
	}
}

TEST_F(ConstraintTest, ListTextIsOnlyRead)
{
	const std::string list = "R={1~3,7}";
	std::string text = list;
	EXPECT_EQ(MatchConstraintItem(PARAM_TYPE_RANGE, "2", text.c_str()), 1);
	EXPECT_EQ(MatchConstraintItem(PARAM_TYPE_RANGE, "7", text.c_str()), 1);
	EXPECT_EQ(text, list);
}

TEST_F(ConstraintTest, AddAndFree)
{
	AddConstraint("A={x,y}*B={1,2}", &g_RcInfo);
	AddConstraint("A={x,y}*B={1,2}", &g_RcInfo);
	AddConstraint("C={z} trailing", &g_RcInfo);
	AddConstraint("no braces", &g_RcInfo);
	AddConstraint(g_RcInfo.ppszConstraints[0], &g_RcInfo);
	ASSERT_EQ(g_RcInfo.nConstraints, 4);
	EXPECT_STREQ(g_RcInfo.ppszConstraints[2], "A={x,y}*B={1,2}");
	EXPECT_STREQ(g_RcInfo.ppszConstraints[3], "C={z}");
	EXPECT_EQ(TraceText(),
	    "The constraint is already Added: A={x,y}*B={1,2}\n"
	    "The constraint is already Added: " +
		std::string(g_RcInfo.ppszConstraints[0]) + "\n");
	EXPECT_EQ(FreeConstraint(&g_RcInfo), 2);
	EXPECT_EQ(FreeConstraint(&g_RcInfo), 2);
	EXPECT_STREQ(g_RcInfo.ppszConstraints[1], "PaperType={A4_B,Letter_B,"
	    "A6_B,Photo_B,IndexCard_B,PhotoL_B,Photo2L_B,Hagaki_B}*Media={"
	    "PlainPaper,InkjetPaper,GlossyPaper,SlowDryingPaper}");
}

TEST_F(ConstraintTest, LengthLimits)
{
	const std::string longest = "K={" + std::string(1020, 'v') + "}";
	ASSERT_EQ(longest.size(), 1024u);
	AddConstraint("", &g_RcInfo);
	AddConstraint((longest + "x").c_str(), &g_RcInfo);
	EXPECT_EQ(g_RcInfo.nConstraints, 2);
	AddConstraint(longest.c_str(), &g_RcInfo);
	EXPECT_EQ(g_RcInfo.nConstraints, 3);
	EXPECT_EQ(TraceText(), "Invalid length of constraint string(0).\n"
			       "Invalid length of constraint string(1025).\n");
}

TEST_F(ConstraintTest, FullListAddsNothing)
{
	for (int i = 0; g_RcInfo.nConstraints < QZ_MAX_CONSTRAINTS; ++i)
		AddConstraint(("K={" + std::to_string(i) + "}").c_str(), &g_RcInfo);
	ClearTrace();
	AddConstraint("K={last}", &g_RcInfo);
	EXPECT_EQ(g_RcInfo.nConstraints, QZ_MAX_CONSTRAINTS);
	EXPECT_EQ(TraceText(), "The constraint list is full(32): K={last}\n");
	EXPECT_EQ(FreeConstraint(&g_RcInfo), 2);
}

TEST_F(ConstraintTest, FreeConstraintNeedsARecord)
{
	EXPECT_DEATH(FreeConstraint(nullptr), "pRcInfo != NULL");
}

} // namespace
} // namespace qztest
