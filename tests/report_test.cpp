// The status messages on standard error.
#include "qzfiletool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Reported(int nCode, const char *pszDetail, int *pnReturned)
{
	testing::internal::CaptureStderr();
	*pnReturned = ReportError(nCode, pszDetail);
	return testing::internal::GetCapturedStderr();
}

TEST(ReportError, EveryCodeWithAndWithoutDetail)
{
	struct Case {
		int nCode;
		const char *pszPlain;
		const char *pszWithDetail;
	};
	const Case kCases[] = {
		{1, "Error: cannot open file !!\n", "Error: D :cannot open file !!\n"},
		{2, "Error: invalid option !!\n", "Error: D :invalid option !!\n"},
		{3, "Error: exception handling !!\n", "Error: exception handling !!\n"},
		{4, "Error: section not found !!\n", "Error: section not found !!\n"},
		{5, "Error: invalid printer name at rc-file !!\n",
		    "Error: invalid printer name at rc-file !!\n"},
		{6, "Error:  :invalid format found in paperinf !!\n",
		    "Error: D :invalid format found in paperinf !!\n"},
		{7, "Error: : paper info not found in paperinf !!\n",
		    "Error: D: paper info not found in paperinf !!\n"},
		{8, "Error: : this model is not supported !!\n",
		    "Error: D: this model is not supported !!\n"},
		{9, "Error: memory allocation failed !!\n",
		    "Error: memory allocation failed !!\n"},
		{10, "Error: error occurred at print phase !!\n",
		    "Error: error occurred at print phase !!\n"},
		{11, "Error: prohibited item is selected !!\n",
		    "Error: D :prohibited item is selected !!\n"},
		{12, "Error: out of setting range !!\n",
		    "Error: D :out of setting range !!\n"},
		{0, "", ""},
		{-1, "", ""},
		{13, "", ""},
	};
	for (const Case &c : kCases) {
		int nReturned = 0;
		EXPECT_EQ(Reported(c.nCode, nullptr, &nReturned), c.pszPlain)
		    << c.nCode;
		EXPECT_EQ(nReturned, c.nCode);
		EXPECT_EQ(Reported(c.nCode, "D", &nReturned), c.pszWithDetail)
		    << c.nCode;
		EXPECT_EQ(nReturned, c.nCode);
	}
}

TEST(ReportError, PairsAndLongDetailsAreWrittenInFull)
{
	const std::string longValue(5000, 'v');
	testing::internal::CaptureStderr();
	EXPECT_EQ(ReportErrorPair(ERR_PROHIBITED, "-md", "Thicker"),
	    ERR_PROHIBITED);
	EXPECT_EQ(ReportErrorPair(ERR_INVALID_OPTION, "-md", longValue.c_str()),
	    ERR_INVALID_OPTION);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
	    "Error: -md Thicker :prohibited item is selected !!\n"
	    "Error: -md " + longValue + " :invalid option !!\n");
}

} // namespace
