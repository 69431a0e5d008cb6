// The option names CUPS users type, read by a job's options through the
// sample printer's capability file: each maps onto this printer's key and
// word, or is refused with why; and the users' page lists the table.
#include "job_options.h"
#include "loaded_printer.h"
#include "standard_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qztest {
namespace {

std::string SourceFile(const std::string &path)
{
	std::ifstream in(std::string(QZ_TEST_DATA) + "/../../" + path);
	std::ostringstream text;
	text << in.rdbuf();
	EXPECT_FALSE(text.str().empty()) << path;
	return text.str();
}

class StandardNamesTest : public LoadedPrinterTest {
protected:
	void SetUp() override
	{
		LoadedPrinterTest::SetUp();
		WriteFile(FuncPath(),
		    SourceFile("sample/Printers/Sample/inf/qzSamplefunc"));
		Load();
	}

	// "Key=Word" for an accepted item, "refused: why" for another.
	static std::string Read(const std::string &item)
	{
		const std::vector<qz::JobItem> items =
		    qz::ReadJobOptions(g_RcInfo, item);
		if (items.size() != 1)
			return "items: " + std::to_string(items.size());
		if (!items[0].why.empty())
			return "refused: " + items[0].why;
		return std::string(g_RcInfo.pParams[items[0].nRow].pszKey) + "=" +
		    items[0].value;
	}
};

TEST_F(StandardNamesTest, EachNameMapsOntoThePrintersKeysOrIsRefused)
{
	const std::string media = "maps to nothing of this printer's (a word "
	    "of PageSize, MediaType, InputSlot)";
	const struct {
		const char *pszItem;
		std::string expected;
	} cases[] = {
		{"media=A4", "PageSize=A4"},
		{"media=letter", "PageSize=Letter"},
		{"media=Glossy", "MediaType=Glossy"},
		{"media=tray2", "InputSlot=Tray2"},
		// A media type word the printer does not permit: said as such.
		{"media=Letterhead", "refused: MediaType: 'Letterhead' is not "
		    "permitted; permitted: Plain Thin Thick Recycled Env Label Glossy"},
		{"media=Foil", "refused: media: 'Foil' " + media},
		{"sides=one-sided", "Duplex=None"},
		{"sides=two-sided-long-edge", "Duplex=DuplexNoTumble"},
		{"Sides=Two-Sided-Short-Edge", "Duplex=DuplexTumble"},
		{"sides=both", "refused: sides: 'both' maps to nothing of this "
		    "printer's (one of: one-sided two-sided-long-edge "
		    "two-sided-short-edge)"},
		{"print-color-mode=monochrome", "QZMonoColor=Mono"},
		{"print-color-mode=color", "QZMonoColor=FullColor"},
		{"collate=true", "Collate=ON"},
		{"collate=false", "Collate=OFF"},
		{"copies=4", "Copies=4"},
		{"copies=1000", "refused: Copies: 1000 is outside 1..999"},
		{"number-up=2", "refused: number-up: this printer has no option "
		    "for it"},
		// The printer's own names are read first, as before.
		{"md=Thick", "MediaType=Thick"},
		{"landscape=yes", "refused: unknown key: 'landscape'"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(Read(c.pszItem), c.expected) << c.pszItem;
}

// Every row of the table names a key and word this printer has, and the
// users' page lists it as "name=value" and "Key=Word".
TEST_F(StandardNamesTest, EveryRowIsTheUsersPagesRow)
{
	const std::string page = SourceFile("docs/users.md");
	for (const qz::StandardName &row : qz::kStandardNames) {
		const std::string name = row.pszName;
		const std::string item = name + "=" +
		    (row.pszValue != nullptr ? row.pszValue : "...");
		const std::string target = row.pszKey == nullptr ? "refused" :
		    std::string(row.pszKey) + "=" +
		    (row.pszWord != nullptr ? row.pszWord : "...");
		EXPECT_NE(page.find("| `" + item + "` | `" + target + "` |"),
		    std::string::npos) << item << " -> " << target;
		if (row.pszValue == nullptr || row.pszKey == nullptr)
			continue;
		EXPECT_EQ(Read(item), target) << item;
	}
}

} // namespace
} // namespace qztest
