// The queue's judgement as kinds and facts, before any words: which entry,
// which line, which path; and what the printcap keeps as written.
#include "printcap_text.h"
#include "queue_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

using qz::QueueNote;
using qz::QueueProblem;

// "<kind>@<line> <queue> <path> <other>": one fact, one line.
template <typename Kind>
std::string Fact(Kind kind, int nLine, const std::string &queue,
    const std::string &path = "", const std::string &other = "")
{
	return std::to_string(static_cast<int>(kind)) + "@" +
	    std::to_string(nLine) + " " + queue + " " + path + " " + other + "\n";
}

template <typename Kind>
std::string Render(const std::vector<qz::QueueFact<Kind>> &facts)
{
	std::string text;
	for (const qz::QueueFact<Kind> &fact : facts)
		text += Fact(fact.kind, fact.nLine, fact.queue, fact.path, fact.other);
	return text;
}

class QueueCheckTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		char szFolder[] = "/tmp/qz-queue-check-XXXXXX";
		ASSERT_NE(::mkdtemp(szFolder), nullptr);
		folder_ = szFolder;
	}
	void TearDown() override
	{
		std::error_code error;
		std::filesystem::remove_all(folder_, error);
	}
	std::string Write(const std::string &name, const std::string &text)
	{
		const std::string path = folder_ + "/" + name;
		std::ofstream(path) << text;
		return path;
	}
	std::string folder_;
};

TEST_F(QueueCheckTest, EachProblemAndNoteWithItsLineAndFacts)
{
	const std::string spool = folder_ + "/spool";
	ASSERT_EQ(::mkdir(spool.c_str(), 0755), 0);
	const std::string plain = Write("plain", "");
	const std::string filter = folder_ + "/bin/qz-lprng-filter";
	const std::string printcap = Write("printcap",
	    "Ghost:if=/elsewhere/qz-lprng-filter\n"          // 1
	    "Lab:tc=.common\n"                               // 2
	    "  :if=" + filter + " -v\n"                      // 3
	    "  :sd=" + spool + "/missing\n"                  // 4
	    "Other:if=/usr/bin/cat\n"                        // 5
	    "Office:sd=" + plain + "\n"                      // 6
	    "  :if=/usr/bin/cat\n");                         // 7
	const std::string installed = folder_ + "/libexec/qz-lprng-filter";
	qz::QueueReport report;
	ASSERT_EQ(qz::CheckQueue("Lab", printcap, "root", &installed,
	    &report), 0);
	EXPECT_TRUE(report.bFound);
	EXPECT_EQ(report.printcap, printcap);
	EXPECT_EQ(Render(report.problems),
	    Fact(QueueProblem::kNoPrinter, 1, "Ghost") +
	    Fact(QueueProblem::kFilterElsewhere, 3, "Lab", filter, installed) +
	    Fact(QueueProblem::kNoSpool, 4, "Lab", spool + "/missing"));
	EXPECT_EQ(Render(report.notes),
	    Fact(QueueNote::kTakesFields, 2, "Lab", ".common"));

	qz::QueueReport office;
	ASSERT_EQ(qz::CheckQueue("Office", printcap, "root", nullptr,
	    &office), 0);
	// Lab's entry runs this project's filter too, and Lab is no printer.
	EXPECT_EQ(Render(office.problems),
	    Fact(QueueProblem::kNoPrinter, 1, "Ghost") +
	    Fact(QueueProblem::kNoPrinter, 2, "Lab") +
	    Fact(QueueProblem::kSpoolNotFolder, 6, "Office", plain));
	EXPECT_EQ(Render(office.notes),
	    Fact(QueueNote::kOtherFilter, 7, "Office", "/usr/bin/cat"));

	qz::QueueReport none;
	ASSERT_EQ(qz::CheckQueue("Nowhere", printcap, "root", nullptr,
	    &none), 0);
	ASSERT_FALSE(none.problems.empty());
	EXPECT_EQ(none.problems.back().kind, QueueProblem::kNoEntry);
	EXPECT_EQ(none.problems.back().nLine, 0);
}

TEST_F(QueueCheckTest, APrintcapNamedMustBeThere)
{
	qz::QueueReport report;
	EXPECT_EQ(qz::CheckQueue("Lab", folder_ + "/none", "root", nullptr,
	    &report), -1);
	EXPECT_FALSE(report.bFound);
	std::vector<qz::PrintcapEntry> entries;
	std::string path;
	EXPECT_EQ(qz::FindQueueEntries("Lab", folder_ + "/none", &path,
	    &entries), -1);
	EXPECT_EQ(path, folder_ + "/none");
}

TEST(PrintcapTextTest, WhatThePrintcapKeepsAsWritten)
{
	const struct {
		const char *pszValue;
		bool bFits;
	} kCases[] = {
		{"/dev/lp0", true},
		{"/usr/lib exec/f", true},
		{"", false},
		{"/a:b", false},
		{"/a\\b", false},
		{"/a\tb", false},
		{"/a\x7f", false},
		{" /a", false},
		{"/a ", false},
	};
	for (const auto &c : kCases)
		EXPECT_EQ(qz::FitsPrintcap(c.pszValue), c.bFits) << c.pszValue;
}

} // namespace
} // namespace qztest
