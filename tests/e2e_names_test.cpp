// The printer comes from the program's own file name.
#include "printer_fixture.h"

#include "driver.h"
#include "qzfiletool.h"

namespace qztest {
namespace {

using ProgramNameTest = PrinterTest;

TEST_F(ProgramNameTest, ServesThePrinterNamedAfterThePrefix)
{
	for (const std::string &program :
	    {Tool(), "qzprintconf_" + Name(), "/x/qzprintconf_tools/bin/qzprintconf_" +
		    Name(), "/usr/bin/myqzprintconf_" + Name()}) {
		const RunResult result = RunAs(program, {"-md", "Thin"});
		EXPECT_EQ(result.nStatus, 0) << program << "\n" << result.err;
	}
	EXPECT_NE(ReadFile(RcPath()).find("MediaType=Thin"), std::string::npos);
}

TEST_F(ProgramNameTest, NamesThatServeNoPrinter)
{
	struct Case {
		std::string program;
		int nStatus;
		std::string out, err;
	};
	const std::string root = QZ_TEST_PRINTERS_ROOT;
	const Case kCases[] = {
		{"qzprintconf", 1, "No printer!\n", ""},
		{"/x/qzprintconf_tools/bin/tool", 1, "No printer!\n", ""},
		{"/x/qzprintconf_" + Name() + "/tool", 1, "No printer!\n", ""},
		{"", 1, "No printer!\n", ""},
		{"qzprintconf_", 1, "",
		    "Error: " + root + "//inf/qzfunc :cannot open file !!\n"},
		{"qzprintconf_Unknown" + Name(), 1, "",
		    "Error: " + root + "/Unknown" + Name() + "/inf/qzUnknown" +
			Name() + "func :cannot open file !!\n"},
		{"qzprintconf_" + std::string(32, 'N'), 5, "",
		    "Error: invalid printer name at rc-file !!\n"},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.program);
		const RunResult result = RunAs(c.program, {"-md", "Thin"});
		EXPECT_EQ(result.nStatus, c.nStatus);
		EXPECT_EQ(result.out, c.out);
		EXPECT_EQ(result.err, c.err);
	}
}

TEST_F(ProgramNameTest, ThirtyOneCharactersFit)
{
	const std::string name(31, 'L');
	const RunResult result = RunAs("qzprintconf_" + name, {});
	EXPECT_EQ(result.nStatus, 1);
	EXPECT_NE(result.err.find("/" + name + "/inf/qz" + name + "func"),
	    std::string::npos);
}

TEST(EmptyArgumentList, IsAnInvalidOption)
{
	char *argv[] = {nullptr};
	testing::internal::CaptureStderr();
	EXPECT_EQ(RunTool(0, argv), ERR_INVALID_OPTION);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
	    "Error: invalid option !!\n");
}

} // namespace
} // namespace qztest
