// The usage run: no arguments print the listing and change nothing.
#include "printer_fixture.h"

namespace qztest {
namespace {

using UsageTest = PrinterTest;

std::string ListingHead(const std::string &section, const std::string &program)
{
	// For section Office the common part is the printers root followed by /Office/inf/qzOffice, to
	// which func and rc are added.
	const std::string inf = std::string(QZ_TEST_PRINTERS_ROOT) + "/" +
	    section + "/inf/qz" + section;
	return "function list : " + inf + "func\n" + "resource file : " + inf +
	    "rc\n\n" + "Usage on " + section + ":\n" + program +
	    " <[option command] [setting]>...\n";
}

TEST_F(UsageTest, ListsEveryOptionAndChoiceAndChangesNothing)
{
	const std::string rcBefore = ReadFile(RcPath());
	const RunResult result = Run({});
	EXPECT_EQ(result.nStatus, 0);
	EXPECT_EQ(result.err, "");
	EXPECT_EQ(result.out, ListingHead(Name(), Tool()) +
		ReadFile(QZ_TEST_DATA "/usage_rows.txt"));
	EXPECT_EQ(ReadFile(RcPath()), rcBefore);
	EXPECT_FALSE(Exists(RcnamePath())) << "a usage run writes no record";
}

TEST_F(UsageTest, PathsFollowTheSectionOfTheSettingsFile)
{
	std::string rc = ReadFile(RcPath());
	// Starts at 1 to keep the opening bracket of the section line.
	rc.replace(1, Name().size(), "Office");
	WriteFile(RcPath(), rc);
	const RunResult result = Run({});
	EXPECT_EQ(result.nStatus, 0);
	// Compares just the text before the first option row, which is where the two paths and the
	// program name stand.
	EXPECT_EQ(result.out.substr(0, result.out.find(" -md")),
	    ListingHead("Office", Tool()));
}

TEST_F(UsageTest, NeedsBothFiles)
{
	// The settings file is still gone in the second pass, so an error that names the func file
	// shows that this one is opened first.
	for (const std::string &path : {RcPath(), FuncPath()}) {
		SCOPED_TRACE(path);
		(void)::unlink(path.c_str());
		const RunResult result = Run({});
		EXPECT_EQ(result.nStatus, 1);
		EXPECT_EQ(result.out, "");
		EXPECT_EQ(result.err, "Error: " + path + " :cannot open file !!\n");
	}
}

} // namespace
} // namespace qztest
