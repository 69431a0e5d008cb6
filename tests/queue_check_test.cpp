// The queue's judgement as kinds and facts, before any words: which entry,
// which line, which path; and what the printcap keeps as written.
#include "preset_name.h"
#include "preset_queue.h"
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

// Keeps the order of the facts, so a comparison with a chain of Fact calls checks order and number
// as well as content. Being a template, it serves problems and notes alike.
template <typename Kind>
std::string Render(const std::vector<qz::QueueFact<Kind>> &facts)
{
	std::string text;
	for (const qz::QueueFact<Kind> &fact : facts)
		text += Fact(fact.kind, fact.nLine, fact.queue, fact.path, fact.other);
	return text;
}

// Gives each test a folder of its own under /tmp, made before the body and removed with its
// content afterwards, so that spool folders and filters can really exist or be missing.
class QueueCheckTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// Must be a writable array: mkdtemp replaces the X characters in place with the name it
		// picked.
		char szFolder[] = "/tmp/qz-queue-check-XXXXXX";
		ASSERT_NE(::mkdtemp(szFolder), nullptr);
		folder_ = szFolder;
	}
	void TearDown() override
	{
		// With an error code given, a failed removal does not throw out of TearDown.
		std::error_code error;
		std::filesystem::remove_all(folder_, error);
	}
	std::string Write(const std::string &name, const std::string &text)
	{
		const std::string path = folder_ + "/" + name;
		// The stream is a temporary that closes at the end of this statement, so the text is in
		// the file before the path is handed back.
		std::ofstream(path) << text;
		return path;
	}
	std::string folder_;
};

TEST_F(QueueCheckTest, EachProblemAndNoteWithItsLineAndFacts)
{
	const std::string spool = folder_ + "/spool";
	ASSERT_EQ(::mkdir(spool.c_str(), 0755), 0);
	// An existing file that is no folder, for the spool path of Office; Lab's spool path below
	// names something that does not exist at all.
	const std::string plain = Write("plain", "");
	// Has the same file name as the installed filter further down but another folder, which is
	// what makes it "elsewhere". The "-v" after it in the printcap is an argument and does not
	// appear in the reported path.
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
	// The status is 0 although problems are found: it tells that the check was carried out, and
	// the findings are in the report.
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

	// The same printcap seen from another queue. What counts as a problem depends on the queue
	// asked about: Lab's filter and spool folder no longer matter, but Lab itself now does.
	qz::QueueReport office;
	ASSERT_EQ(qz::CheckQueue("Office", printcap, "root", nullptr,
	    &office), 0);
	// Lab's entry runs this project's filter too, and Lab is no printer.
	EXPECT_EQ(Render(office.problems),
	    Fact(QueueProblem::kNoPrinter, 1, "Ghost") +
	    Fact(QueueProblem::kNoPrinter, 2, "Lab") +
	    Fact(QueueProblem::kSpoolNotFolder, 6, "Office", plain));
	// A foreign filter on the queue asked about is a note, not a problem.
	EXPECT_EQ(Render(office.notes),
	    Fact(QueueNote::kOtherFilter, 7, "Office", "/usr/bin/cat"));

	qz::QueueReport none;
	ASSERT_EQ(qz::CheckQueue("Nowhere", printcap, "root", nullptr,
	    &none), 0);
	// Guards the calls of back() below, which are undefined on an empty vector. The missing entry
	// is looked for at the end because the other entries may have problems of their own listed
	// before it.
	ASSERT_FALSE(none.problems.empty());
	EXPECT_EQ(none.problems.back().kind, QueueProblem::kNoEntry);
	// No line of the printcap can be blamed for an entry that is not there, hence 0.
	EXPECT_EQ(none.problems.back().nLine, 0);
}

// The queues of Office's presets beside its own: each is held to what
// matters for it (a preset, a preset's name, its spool folder) and none is
// taken for a queue of a printer that is not there.
TEST_F(QueueCheckTest, PresetQueuesOfThePrinter)
{
	const std::string spool = folder_ + "/spool";
	ASSERT_EQ(::mkdir(spool.c_str(), 0755), 0);
	const std::string filter = Write("qz-lprng-filter", "");
	// The filter exists, can be run and is the very path passed as installed, so Office's own
	// entry adds nothing to the report and the facts below concern the preset queues.
	ASSERT_EQ(::chmod(filter.c_str(), 0755), 0);
	// One sound preset queue, one with a name that starts with a digit, one with no preset and no
	// spool folder, one that feeds another printer and one that feeds an Office on another host.
	const std::string printcap = Write("printcap",
	    "Office:sd=" + spool + ":if=" + filter + "\n"             // 1
	    "Office_draft:sd=" + spool + "\n"                         // 2
	    "  :lp=Office@localhost\n"                                // 3
	    "  :prefix_z=copies=2,preset=draft\n"                     // 4
	    "Office_odd:sd=" + spool + ":lp=Office@localhost\n"       // 5
	    "  :prefix_z=preset=9lives\n"                             // 6
	    "Office_none:lp=Office@localhost:sd=" + spool + "/gone\n" // 7
	    "Lab_draft:sd=" + spool + ":lp=Lab@localhost\n"           // 8
	    "  :prefix_z=preset=draft\n"                              // 9
	    "Office_far:sd=" + spool + ":lp=Office@elsewhere\n"       // 10
	    "  :prefix_z=preset=draft\n");                            // 11
	qz::QueueReport report;
	ASSERT_EQ(qz::CheckQueue("Office", printcap, "root", &filter, &report),
	    0);
	// A bad name is placed on the line of its prefix_z field, 6; a missing preset has no such
	// field, so the entry's first line, 7, stands in. Lab_draft and Office_far are passed over.
	EXPECT_EQ(Render(report.problems),
	    Fact(QueueProblem::kBadPreset, 6, "Office_odd", "9lives") +
	    Fact(QueueProblem::kNoPreset, 7, "Office_none") +
	    Fact(QueueProblem::kNoSpool, 7, "Office_none", spool + "/gone"));
	EXPECT_EQ(Render(report.notes),
	    Fact(QueueNote::kPresetQueue, 4, "Office_draft", "draft"));

	// remove names the printer's own entry first, then those that feed it.
	std::vector<qz::PrintcapEntry> entries;
	std::string path;
	// Entries are picked by where they send their jobs, not by how sound they are: Office_odd and
	// Office_none come along in spite of their problems, while Office_far stays out because its
	// host differs.
	ASSERT_EQ(qz::FindQueueEntries("Office", printcap, &path, &entries), 0);
	std::string names;
	for (const qz::PrintcapEntry &entry : entries)
		names += entry.names[0] + " ";
	EXPECT_EQ(names, "Office Office_draft Office_odd Office_none ");
}

// The entry "printcap PRINTER/PRESET" prints is what the check knows as
// that printer's preset queue, and nothing else's.
TEST(PresetQueueTest, TheEntryPrintedIsThePresetQueue)
{
	// A round trip: the text made for a new entry goes through the same reader as a printcap on
	// disk, so writer and reader cannot drift apart unnoticed.
	const auto entries = qz::ReadPrintcap(qz::PresetQueueEntryText("Office",
	    "draft"));
	ASSERT_EQ(entries.size(), 1u);
	const qz::PrintcapEntry &entry = entries[0];
	EXPECT_EQ(entry.names, std::vector<std::string>{"Office_draft"});
	// The first pair spells out its type so that the list's element type can be deduced; the
	// braces after it then convert to that type.
	for (const auto &[key, value] : {std::pair<std::string, std::string>
	    {"sd", "/var/spool/lpd/Office_draft"}, {"lp", "Office@localhost"},
	    {"prefix_z", "preset=draft"}, {"mc", "1"}}) {
		const qz::PrintcapField *pField = entry.Find(key);
		ASSERT_NE(pField, nullptr) << key;
		EXPECT_EQ(pField->value, value) << key;
	}
	// The entry has no filter of its own: it passes jobs on through lp to Office.
	EXPECT_EQ(entry.Find("if"), nullptr);
	EXPECT_TRUE(qz::FeedsPrinter(entry, "Office"));
	// The printer's name must match as a whole. A leading part of it does not count, and neither
	// does the name of the queue itself.
	EXPECT_FALSE(qz::FeedsPrinter(entry, "Offic"));
	EXPECT_FALSE(qz::FeedsPrinter(entry, "Office_draft"));
	std::string preset;
	int nLine = 0;
	ASSERT_TRUE(qz::AddedPreset(entry, &preset, &nLine));
	EXPECT_EQ(preset, "draft");
}

TEST(PresetQueueTest, ThePresetAnEntryAdds)
{
	// The last preset in the list wins, so "preset=a" followed by "preset=b" gives b. The key must
	// match exactly, which rules out "presets" and "Preset". An empty "preset=" still counts as
	// adding one; its name is for IsValidPresetName to refuse.
	const struct {
		const char *pszPrefix;  // the value of :prefix_z=, null for none
		const char *pszPreset;  // null: adds none
	} kCases[] = {
		{"preset=draft", "draft"},
		{"copies=2,preset=a,MediaType=Thick,preset=b", "b"},
		{"copies=2", nullptr},
		{"presets=x,Preset=y", nullptr},
		{"preset=", ""},
		{nullptr, nullptr},
	};
	for (const auto &c : kCases) {
		// Builds a one-line entry such as "Q:lp=P@localhost:prefix_z=copies=2", which is why the
		// line expected below is 1.
		const std::string text = std::string("Q:lp=P@localhost") +
		    (c.pszPrefix != nullptr ? std::string(":prefix_z=") + c.pszPrefix :
		    "") + "\n";
		// A word no case expects, so an empty preset that was really stored differs from one never
		// written.
		std::string preset = "unset";
		int nLine = 0;
		const bool bAdds = qz::AddedPreset(qz::ReadPrintcap(text).at(0),
		    &preset, &nLine);
		EXPECT_EQ(bAdds, c.pszPreset != nullptr) << text;
		if (c.pszPreset != nullptr) {
			EXPECT_EQ(preset, c.pszPreset) << text;
			EXPECT_EQ(nLine, 1) << text;
		}
	}
}

// A name starts with a letter and goes on with letters, digits, "_" or "-", up to 31 characters.
// It ends up in a printcap entry and in the path of a spool folder, where a ":" or a "/" would
// change the meaning.
TEST(PresetQueueTest, PresetNames)
{
	const struct {
		const char *pszName;
		bool bFits;
	} kCases[] = {
		{"draft", true},
		{"a", true},
		{"Draft_2-up", true},
		{"abcdefghijklmnopqrstuvwxyz01234", true},   // 31
		{"abcdefghijklmnopqrstuvwxyz012345", false}, // 32
		{"", false},
		{"2up", false},
		{"_x", false},
		{"a/b", false},
		{"a:b", false},
		{"a.b", false},
		{"a b", false},
		{"d\xc3\xa9j\xc3\xa0", false},
	};
	for (const auto &c : kCases)
		EXPECT_EQ(qz::IsValidPresetName(c.pszName), c.bFits) << c.pszName;
	EXPECT_EQ(qz::PresetQueueName("Office", "draft"), "Office_draft");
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
	// The path is filled in even on failure, so a caller can say which file could not be read.
	EXPECT_EQ(path, folder_ + "/none");
}

// A ":" separates the fields of a printcap, so a value holding one would not come back as it was
// written. Blanks are kept inside a value but not at its ends, and an empty value or one with a
// control character is refused too.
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
