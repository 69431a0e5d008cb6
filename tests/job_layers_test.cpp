// What one print job prints, layer over layer: which layer gives each
// option (the job's own items over the user's defaults over the rcname
// rule's file over the printer's), each value checked, and every value left
// out with the file it came from and why.
#include "job_layers.h"
#include "loaded_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace qztest {
namespace {

using qz::From;

// Row numbers of the three options under test, used as indexes into job.aPrinted and as the nRow
// of a value left out. They have to follow the tool's own order of options.
constexpr int kMedia = 0, kPage = 1, kCopies = 4;

// What one row should print. With bSet false, the value and the layer are not compared.
struct Option {
	bool bSet;
	const char *pszValue;
	From from;
};

// An expected value left out. bValue is false when the file held no usable word, and the value is
// then empty.
struct Out {
	From from;
	int nRow;
	std::string value;
	bool bValue;
	std::string why;
};

// A value left out, in one line a failure can show.  A job item is told
// by its text, as its readers tell it; a file's value by its row.
std::string Describe(From from, int nRow, const std::string &value,
    bool bValue, const std::string &why)
{
	// A row for Copies=0 in the defaults reads as the layer's name, then: row 4 '0': Copies: 0 is
	// outside 1..999. For a job item the row is dropped, so its number is not compared.
	const std::string row = from == From::kJob ? "" :
	    " row " + std::to_string(nRow);
	return std::string(qz::FromName(from)) + row + " " +
	    (bValue ? "'" + value + "'" : "(no value)") + ": " + why;
}

// The tests write the files of the layers, let qz::ResolveJob() fill a qz::Job, and compare its
// rows and the values it left out.
class JobLayersTest : public LoadedPrinterTest {};

TEST_F(JobLayersTest, WhichLayerGivesEachOption)
{
	const std::string section = "[" + Name() + "]\n";
	const std::string media = "MediaType: 'Thicker' is not permitted; "
	    "permitted: Plain Thin Thick Recycled Label";
	struct Case {
		const char *pszName;
		std::string printer;   // the printer's own settings file
		std::string defaults;  // the user's own defaults; "": none
		std::string named;     // the file the rcname file names; "": none
		bool bUser;            // a job of the test's user, else of none
		std::string options;
		Option media, page, copies;
		std::vector<Out> leftOut;
	};
	const std::string printer = DefaultSettings(Name());
	// SettingsText() also writes the keys not listed here. This file therefore covers the
	// printer's layer completely, and A4 and 1 are expected from kRcname although the printer has
	// the same values.
	const std::string label = SettingsText(Name(), {{"MediaType", "Label"}});
	// A value that fails its check does not end the search: the next layer down is asked, and the
	// failure is listed from the top layer to the bottom. With Copies=0 in the defaults and 1000
	// in the rcname file, both outside 1..999, the printer's 1 is printed and two entries are left
	// out. If the printer's own value fails as well, the option stays unset. The item copies=7
	// after a comma and a space shows that neither the space nor the lower case matters in a job's
	// options.
	const Case kCases[] = {
		{"the printer alone", printer, "", "", true, "",
		    {true, "Plain", From::kPrinter}, {true, "A4", From::kPrinter},
		    {true, "1", From::kPrinter}, {}},
		{"the rcname file over the printer", printer, "", label, true, "",
		    {true, "Label", From::kRcname}, {true, "A4", From::kRcname},
		    {true, "1", From::kRcname}, {}},
		{"own defaults over the rcname file", printer,
		    section + "MediaType=Thick\n", label, true, "",
		    {true, "Thick", From::kDefaults}, {true, "A4", From::kRcname},
		    {true, "1", From::kRcname}, {}},
		{"what the defaults lack comes from below", printer,
		    section + "Copies=5\n", label, true, "",
		    {true, "Label", From::kRcname}, {true, "A4", From::kRcname},
		    {true, "5", From::kDefaults}, {}},
		{"own defaults over the printer", printer,
		    section + "PageSize=Legal\n", "", true, "",
		    {true, "Plain", From::kPrinter}, {true, "Legal", From::kDefaults},
		    {true, "1", From::kPrinter}, {}},
		{"the job's items over every file", printer,
		    section + "MediaType=Thick\nCopies=5\n", label, true,
		    "MediaType=Thin, copies=7",
		    {true, "Thin", From::kJob}, {true, "A4", From::kRcname},
		    {true, "7", From::kJob}, {}},
		{"a job without user: no defaults, no rcname file", printer,
		    section + "MediaType=Thick\n", label, false, "",
		    {true, "Plain", From::kPrinter}, {true, "A4", From::kPrinter},
		    {true, "1", From::kPrinter}, {}},
		{"a forbidden word in the defaults falls to the rcname file",
		    printer, section + "MediaType=Thicker\n", label, true, "",
		    {true, "Label", From::kRcname}, {true, "A4", From::kRcname},
		    {true, "1", From::kRcname},
		    {{From::kDefaults, kMedia, "Thicker", true, media}}},
		{"no value word in the rcname file falls to the printer", printer, "",
		    SettingsText(Name(), {{"PageSize", "Nope"}}), true, "",
		    {true, "Plain", From::kRcname}, {true, "A4", From::kPrinter},
		    {true, "1", From::kRcname},
		    {{From::kRcname, kPage, "", false,
		    "PageSize: missing, or not one of its value words"}}},
		{"a number out of range falls through every layer", printer,
		    section + "Copies=0\n", SettingsText(Name(), {{"Copies", "1000"}}),
		    true, "", {true, "Plain", From::kRcname},
		    {true, "A4", From::kRcname}, {true, "1", From::kPrinter},
		    {{From::kDefaults, kCopies, "0", true,
		    "Copies: 0 is outside 1..999"},
		    {From::kRcname, kCopies, "1000", true,
		    "Copies: 1000 is outside 1..999"}}},
		{"nothing that passes: the option is left out",
		    SettingsText(Name(), {{"Copies", "1000"}}), "", "", true, "",
		    {true, "Plain", From::kPrinter}, {true, "A4", From::kPrinter},
		    {false, "", From::kPrinter},
		    {{From::kPrinter, kCopies, "1000", true,
		    "Copies: 1000 is outside 1..999"}}},
		{"a refused job item leaves what the files give", printer, "", label,
		    true, "MediaType=Thicker,Copies=2",
		    {true, "Label", From::kRcname}, {true, "A4", From::kRcname},
		    {true, "2", From::kJob},
		    {{From::kJob, kMedia, "MediaType=Thicker", true, media}}},
	};
	const std::string defaults = DefaultsPath(::geteuid());
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszName);
		WriteFile(RcPath(), c.printer);
		// Has to follow the write above, because ResolveJob() gets the printer's layer from
		// g_RcInfo and not from the file.
		Load();
		(void)::unlink(defaults.c_str());
		(void)::unlink(RcnamePath().c_str());
		// Both files of the previous case are gone by now, so an empty text really means that the
		// layer is absent.
		if (!c.defaults.empty())
			WriteFile(defaults, c.defaults);
		if (!c.named.empty())
			Names(MyFile("named.rc", c.named));
		qz::Job job;
		// Set before the call, since ResolveJob() receives it as part of the job.
		job.ownSettings = ownSettings_;
		qz::ResolveJob(place_, g_RcInfo, c.bUser ? me_ : "", c.options, nullptr, &job);
		const std::pair<int, const Option *> kRows[] = {
			{kMedia, &c.media}, {kPage, &c.page}, {kCopies, &c.copies}};
		for (const auto &[nRow, pOption] : kRows) {
			const qz::Printed &printed = job.aPrinted[nRow];
			EXPECT_EQ(printed.bSet, pOption->bSet) << "row " << nRow;
			if (!pOption->bSet)
				continue;
			EXPECT_EQ(printed.value, pOption->pszValue) << "row " << nRow;
			// Compares the names so that a failure shows the layer in words.
			EXPECT_STREQ(qz::FromName(printed.from),
			    qz::FromName(pOption->from)) << "row " << nRow;
		}
		std::vector<std::string> got, want;
		for (const qz::LeftOut &out : job.leftOut)
			got.push_back(Describe(out.from, out.nRow, out.value, out.bValue,
			    out.why));
		for (const Out &out : c.leftOut)
			want.push_back(Describe(out.from, out.nRow, out.value, out.bValue,
			    out.why));
		// Comparing whole lists also checks the number and the order of the entries.
		EXPECT_EQ(got, want);
	}
	(void)::unlink(defaults.c_str());
}

// Each layer's file, and a value left out said with it, the path written
// whole and inert.
TEST_F(JobLayersTest, LayerFileAndLeftOutText)
{
	const std::string defaults = DefaultsPath(::geteuid());
	WriteFile(defaults, "[" + Name() + "]\nCopies=5\n");
	// The escape character in the file name is there to be made visible in the text below.
	const std::string named = MyFile("named\x1b.rc", DefaultSettings(Name()));
	Names(named);
	qz::Job job;
	job.ownSettings = ownSettings_;
	qz::ResolveJob(place_, g_RcInfo, me_, "", nullptr, &job);
	// The expected texts name both files, so the test stops here if either layer is not in use.
	ASSERT_TRUE(job.source.defaults.IsRead());
	ASSERT_TRUE(job.source.choice.UsesNamedFile());
	// Cuts the last 4 characters, the escape character and .rc, and puts the written-out form in
	// their place.
	const std::string escaped = named.substr(0, named.size() - 4) +
	    "\\x1b.rc";

	struct Case {
		From from;
		std::string file;
		std::string text;
	};
	const Case kCases[] = {
		{From::kJob, "", "left out of the job's options: why"},
		{From::kDefaults, defaults, "left out of " + defaults + ": why"},
		{From::kRcname, named, "left out of " + escaped + ": why"},
		{From::kPrinter, RcPath(), "left out of " + RcPath() + ": why"},
	};
	for (const Case &c : kCases) {
		// LayerFile() gives the path as it is, while LeftOutText() escapes it. The job's own
		// options have no file, hence the empty path.
		EXPECT_EQ(qz::LayerFile(job, c.from), c.file) << qz::FromName(c.from);
		EXPECT_EQ(qz::LeftOutText(job, {c.from, kCopies, "0", true, "why"}),
		    c.text) << qz::FromName(c.from);
	}
	(void)::unlink(defaults.c_str());
}

} // namespace
} // namespace qztest
