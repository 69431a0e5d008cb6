// Setting runs: pairs are checked against the capability file and, when
// all pass, the settings file is rewritten and the record names it.
#include "printer_fixture.h"

#include <sys/stat.h>

namespace qztest {
namespace {

// Starts the tool with option and value pairs, then checks what the run left behind: exit status,
// output, the settings file with its mode, and the record at RcnamePath(). Good pairs give status
// 0 and a rewritten settings file, while a refused pair gives an error line and leaves that file
// as it was. Value() reads back one key, and ExpectNoLeftovers() catches temporary or backup files
// beside the printer's two files.
class SettingTest : public PrinterTest {
protected:
	// The settings file's value of one key.
	std::string Value(const std::string &key) const
	{
		const std::string text = ReadFile(RcPath());
		// The newline in front ties the key to the start of a line, so it is not found at the end
		// of a longer key.
		const std::size_t nAt = text.find("\n" + key + "=");
		if (nAt == std::string::npos)
			return "<missing>";
		// Skips the newline, the key and the equals sign, which for Copies is 6 + 2 = 8
		// characters. On a last line without a newline, substr simply stops at the end of the
		// text.
		const std::size_t nStart = nAt + key.size() + 2;
		return text.substr(nStart, text.find('\n', nStart) - nStart);
	}
	void ExpectNoLeftovers() const
	{
		const std::vector<std::string> expected{"qz" + Name() + "func",
		    "qz" + Name() + "rc"};
		EXPECT_EQ(ListDir(InfDir()), expected);
	}
};

TEST_F(SettingTest, AppliesEveryPairAndRewritesTheFile)
{
	const RunResult result = Run({"-md", "Thick", "-copies", "25", "-pt",
	    "Letter", "-brit", "-15", "-duplex", "DuplexTumble", "-sb", "ON"});
	EXPECT_EQ(result.nStatus, 0);
	EXPECT_EQ(result.out + result.err, "");
	EXPECT_EQ(ReadFile(RcPath()), SettingsText(Name(), {{"MediaType", "Thick"},
	    {"Copies", "25"}, {"PageSize", "Letter"}, {"Brightness", "-15"},
	    {"Duplex", "DuplexTumble"}, {"QZSkipBlank", "ON"}}));
	EXPECT_EQ(ModeOf(RcPath()), 0644u) << "the previous file's mode";
	EXPECT_EQ(ReadFile(RcnamePath()), RcPath());
	EXPECT_EQ(ModeOf(RcnamePath()), 0777u);
	ExpectNoLeftovers();
}

TEST_F(SettingTest, ModesDoNotDependOnTheUmask)
{
	RunOptions options;
	// This umask would cut 0664 to 0600 and 0777 to 0700, so the modes below need the tool to set
	// them explicitly.
	options.nUmask = 077;
	::chmod(RcPath().c_str(), 0664);
	EXPECT_EQ(Run({"-md", "Thin"}, options).nStatus, 0);
	EXPECT_EQ(ModeOf(RcPath()), 0664u);
	EXPECT_EQ(ModeOf(RcnamePath()), 0777u);
}

// The new settings file keeps the permissions of the one it replaces, but
// never lets everybody write it: a private file stays private.
TEST_F(SettingTest, TheNewFileKeepsItsModeButNeverWritableByEveryone)
{
	struct Case {
		mode_t nBefore, nAfter;
	};
	// The expected mode is the old one without bit 0002: 0666 becomes 0664 and 0777 becomes 0775.
	// The 0444 row shows that a read-only file is still replaced and stays read-only.
	const Case kCases[] = {{0600, 0600}, {0640, 0640}, {0664, 0664},
	    {0666, 0664}, {0777, 0775}, {0444, 0444}};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.nBefore);
		ASSERT_EQ(::chmod(RcPath().c_str(), c.nBefore), 0);
		EXPECT_EQ(Run({"-copies", "2"}).nStatus, 0);
		EXPECT_EQ(ModeOf(RcPath()), c.nAfter);
		// This run starts from nAfter, so it checks that one more rewrite, now through -rcfile,
		// leaves the mode alone.
		EXPECT_EQ(Run({"-rcfile", RcPath(), "-copies", "3"}).nStatus, 0);
		EXPECT_EQ(ModeOf(RcPath()), c.nAfter) << "-rcfile";
	}
	ExpectNoLeftovers();
}

TEST_F(SettingTest, LaterPairsOverrideEarlierOnes)
{
	EXPECT_EQ(Run({"-md", "Thick", "-md", "Thin", "-copies", "3",
		      "-copies", "4"}).nStatus,
	    0);
	EXPECT_EQ(Value("MediaType"), "Thin");
	EXPECT_EQ(Value("Copies"), "4");
}

TEST_F(SettingTest, RefusedPairsChangeNothingButTheRecord)
{
	struct Case {
		std::vector<std::string> args;
		int nStatus;
		std::string err;
	};
	// Words are matched with their case, so thick is unknown although Thick is accepted. Text that
	// is no number, such as abc, is reported as out of range. Where a good -md Thin comes first,
	// the later refusal must keep that pair out of the file too.
	const Case kCases[] = {
		{{"-md", "Thicker"}, 11,
		    "Error: -md Thicker :prohibited item is selected !!\n"},
		{{"-md", "thick"}, 2, "Error: -md thick :invalid option !!\n"},
		{{"-collate", "on"}, 2, "Error: -collate on :invalid option !!\n"},
		{{"-copies", "0"}, 12, "Error: -copies 0 :out of setting range !!\n"},
		{{"-copies", "abc"}, 12,
		    "Error: -copies abc :out of setting range !!\n"},
		{{"-red", "1"}, 12, "Error: -red 1 :out of setting range !!\n"},
		{{"-bogus", "1"}, 2, "Error: -bogus 1 :invalid option !!\n"},
		{{"-Language", "us"}, 2, "Error: -Language us :invalid option !!\n"},
		{{"-md", "Thin", "-pt", "Letter", "-copies", "1000"}, 12,
		    "Error: -copies 1000 :out of setting range !!\n"},
		{{"-md", "Thin", "-md", ""}, 2, "Error: -md  :invalid option !!\n"},
	};
	const std::string before = ReadFile(RcPath());
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.err);
		(void)::unlink(RcnamePath().c_str());
		const RunResult result = Run(c.args);
		EXPECT_EQ(result.nStatus, c.nStatus);
		EXPECT_EQ(result.err, c.err);
		EXPECT_EQ(result.out, "");
		EXPECT_EQ(ReadFile(RcPath()), before);
		// The record was deleted before the run, so its presence proves that even a refused run
		// writes it.
		EXPECT_EQ(ReadFile(RcnamePath()), RcPath());
		ExpectNoLeftovers();
	}
}

TEST_F(SettingTest, ArgumentCountsThatAreNotPairs)
{
	const std::string before = ReadFile(RcPath());
	// Each list has an odd length, so the error names no pair, and the complete pair before the
	// lone -pt is not applied. Unlike a refused pair, such a run leaves no record.
	for (const std::vector<std::string> &args :
	    {std::vector<std::string>{"-md"},
		std::vector<std::string>{"-md", "Thin", "-pt"},
		std::vector<std::string>{"-rcfile"},
		std::vector<std::string>{"--help"},
		std::vector<std::string>{"-h"}}) {
		const RunResult result = Run(args);
		EXPECT_EQ(result.nStatus, 2) << args.size();
		EXPECT_EQ(result.err, "Error: invalid option !!\n");
	}
	EXPECT_EQ(ReadFile(RcPath()), before);
	EXPECT_FALSE(Exists(RcnamePath()));
}

TEST_F(SettingTest, RcFilePairNamesAnotherSettingsFile)
{
	const std::string other = scratch_ / "other.rc";
	WriteFile(other, "[Office]\nMediaType=Label\n");
	const std::string defaultBefore = ReadFile(RcPath());

	const RunResult alone = Run({"-rcfile", other});
	EXPECT_EQ(alone.nStatus, 0);
	EXPECT_EQ(ReadFile(other), SettingsText("Office", {{"MediaType", "Label"}}));
	EXPECT_EQ(ReadFile(RcnamePath()), other);

	// The pairs before and after -rcfile both end up in the file it names.
	EXPECT_EQ(Run({"-md", "Thick", "-rcfile", other, "-copies", "7"}).nStatus,
	    0);
	const std::string text = ReadFile(other);
	EXPECT_NE(text.find("\nMediaType=Thick\n"), std::string::npos);
	EXPECT_NE(text.find("\nCopies=7\n"), std::string::npos);
	EXPECT_EQ(ReadFile(RcPath()), defaultBefore);
	EXPECT_FALSE(Exists(other + ".old"));
}

TEST_F(SettingTest, TwoRcFilePairsInARowEndWithTheSecondRefused)
{
	const std::string first = scratch_ / "first.rc";
	const std::string second = scratch_ / "second.rc";
	WriteFile(first, "[A]\n");
	WriteFile(second, "[B]\n");
	const RunResult result = Run({"-rcfile", first, "-rcfile", second});
	EXPECT_EQ(result.nStatus, 2);
	EXPECT_EQ(result.err, "Error: -rcfile " + second + " :invalid option !!\n");
	// The record names the second file although its pair was refused, and that file keeps its
	// text.
	EXPECT_EQ(ReadFile(RcnamePath()), second);
	EXPECT_EQ(ReadFile(second), "[B]\n");
}

TEST_F(SettingTest, NumbersFromTheSettingsFileSkipTheBounds)
{
	std::string rc = ReadFile(RcPath());
	rc.replace(rc.find("Copies=1\n"), 9, "Copies=0\n");
	// The value is kept in 16 bits: 70000 - 65536 = 4464. The 9 characters replaced include the
	// newline, so a longer number such as 01 cannot be cut in half.
	rc.replace(rc.find("RedKey=0\n"), 9, "RedKey=70000\n");
	WriteFile(RcPath(), rc);
	EXPECT_EQ(Run({"-md", "Thin"}).nStatus, 0);
	EXPECT_EQ(Value("Copies"), "0");
	EXPECT_EQ(Value("RedKey"), "4464");
}

TEST_F(SettingTest, CrlfFilesWorkLikeTheirLfTwins)
{
	for (const std::string &path : {FuncPath(), RcPath()}) {
		std::string crlf;
		for (char c : ReadFile(path))
			crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
		WriteFile(path, crlf);
	}
	std::string rc = ReadFile(RcPath());
	// A5 differs from the fixture's A4, so finding it after the run shows that the word was read
	// without its carriage return.
	rc.replace(rc.find("PageSize=A4"), 11, "PageSize=A5");
	WriteFile(RcPath(), rc);
	EXPECT_EQ(Run({"-md", "Thick"}).nStatus, 0);
	EXPECT_EQ(Value("MediaType"), "Thick");
	EXPECT_EQ(Value("PageSize"), "A5");
	EXPECT_EQ(ReadFile(RcPath()).find('\r'), std::string::npos);
}

} // namespace
} // namespace qztest
