// qzprintconf-admin check, and where its findings stop or warn: add refuses
// a capability file check would reject, show ends with a warning.  Also the
// small answers an administrator acts on: values of a number, --version.
#include "admin_fixture.h"

#include <sstream>

namespace qztest {
namespace {

// The test printer's settings file holds only values its capability file
// permits: every value a settings file gives is held against it.
class AdminCheckTest : public AdminTest {
protected:
	void SetUp() override
	{
		AdminTest::SetUp();
		WriteFile(RcPath(), "[" + Name() + "]\nMediaType=Thin\nCopies=3\n");
	}
	RunResult Check() const { return Admin({"check", Name()}); }
	std::string FuncPath() const
	{
		return std::string(QZ_TEST_PRINTERS_ROOT) + "/" + Name() + "/inf/qz" +
		    Name() + "func";
	}
};

TEST_F(AdminCheckTest, CleanFilesPass)
{
	const RunResult checked = Check();
	EXPECT_EQ(checked.nStatus, 0) << checked.err;
	// The files' line first; the queue's (e2e_admin_queue_test) after it.
	EXPECT_EQ(checked.out.substr(0, checked.out.find('\n') + 1),
	    Name() + ": both files are clean\n");
	EXPECT_EQ(Admin({"show", Name()}).out.find("Warning"), std::string::npos);
}

// A hand-edited capability file, one mistake a case: the line and what is
// wrong with it.
TEST_F(AdminCheckTest, EachLineItCannotUseIsNamed)
{
	const std::string head = "[SelectionItem]\nMediaType={Plain,Thin}\n"
	    "Copies={\"1~99\"}\n";
	struct Case {
		const char *pszName;
		std::string tail;  // lines 4 and on
		std::string finding;
	};
	const Case kCases[] = {
		{"brace list not closed", "PageSize={A4,Letter\n",
		    ":4: a brace list that is not closed or holds no value word of the "
		    "key: 'PageSize={A4,Letter'"},
		{"no word of the key", "PageSize={Huge}\n",
		    ":4: a brace list that is not closed or holds no value word of the "
		    "key: 'PageSize={Huge}'"},
		{"range not two numbers", "Brightness={\"1~abc\"}\n",
		    ":4: a range that is not two numbers as {\"lo~hi\"}: "
		    "'Brightness={\"1~abc\"}'"},
		{"range without quotes", "Brightness={1~5}\n",
		    ":4: a range that is not two numbers as {\"lo~hi\"}: "
		    "'Brightness={1~5}'"},
		{"unknown key", "MediaTyp={Plain}\n",
		    ":4: an unknown key: 'MediaTyp={Plain}'"},
		{"section it does not know", "[SelectionItems]\nPageSize={A4}\n",
		    ":4: a section this tool does not know: '[SelectionItems]'"},
		{"duplicated key", "MediaType={Thick}\n",
		    ":4: a key given before in this file: 'MediaType={Thick}'"},
		{"no equals", "PageSize\n", ":4: no \"=\" in the line: 'PageSize'"},
	};
	for (const Case &c : kCases) {
		WriteFile(FuncPath(), head + c.tail);
		const RunResult checked = Check();
		EXPECT_EQ(checked.nStatus, 1) << c.pszName;
		EXPECT_EQ(checked.err, FuncPath() + c.finding + "\n" +
		    "qzprintconf-admin: check: " + Name() + ": 1 line the tool cannot "
		    "use as written\n") << c.pszName;
		EXPECT_NE(Admin({"show", Name()}).out.find("Warning: the tool cannot "
		    "use 1 line of the printer's files as written (see "
		    "qzprintconf-admin check " + Name() + ")\n"), std::string::npos)
		    << c.pszName;
	}
}

TEST_F(AdminCheckTest, StoredValuesTheCapabilityFileForbids)
{
	WriteFile(FuncPath(), "[SelectionItem]\nMediaType={Plain,Thin}\n"
	    "Copies={\"1~99\"}\n");
	WriteFile(RcPath(), "[" + Name() + "]\nMediaType=Thick\nCopies=500\n"
	    "Copies=7\nDuplex=Sideways\nFoo=1\n");
	const RunResult checked = Check();
	EXPECT_EQ(checked.nStatus, 1);
	EXPECT_EQ(checked.err,
	    RcPath() + ":4: a key given before in this file: 'Copies=7'\n" +
	    RcPath() + ":5: a value this key does not have: 'Duplex=Sideways'\n" +
	    RcPath() + ":6: an unknown key: 'Foo=1'\n" +
	    RcPath() + ":2: MediaType: 'Thick' is not permitted; permitted: Plain "
	    "Thin\n" +
	    "qzprintconf-admin: check: " + Name() + ": 4 lines the tool cannot use "
	    "as written\n");
}

TEST_F(AdminCheckTest, AddRefusesWhatCheckWouldRejectUnlessForced)
{
	const std::string bad = scratch_ / "badfunc";
	WriteFile(bad, std::string(kSampleFunc) + "Copies={\"1~x\"}\n");
	const RunResult refused = Admin({"add", fresh_, bad, scratch_ / "rc"});
	EXPECT_EQ(refused.nStatus, 2);
	EXPECT_NE(refused.err.find(bad + ":"), std::string::npos) << refused.err;
	EXPECT_NE(refused.err.find("qzprintconf-admin: " + bad + ": the tool "
	    "cannot use the lines above as written; mend them, or give --force\n"),
	    std::string::npos) << refused.err;
	EXPECT_FALSE(Exists(std::string(QZ_TEST_PRINTERS_ROOT) + "/" + fresh_))
	    << "nothing left behind";
	EXPECT_FALSE(Exists(bin_ + "/qzprintconf_" + fresh_));
	const RunResult forced = Admin({"add", fresh_, "--force", bad,
	    scratch_ / "rc"});
	EXPECT_EQ(forced.nStatus, 0) << forced.err;
	EXPECT_EQ(ReadFile(FreshInf() + "/qz" + fresh_ + "func"), ReadFile(bad));
}

TEST_F(AdminCheckTest, SmallAnswers)
{
	struct Case {
		std::vector<std::string> args;
		std::string out;
	};
	const Case kCases[] = {
		{{"values", Name(), "Copies"}, "1..999\n"},
		{{"values", Name(), "copies"}, "1..999\n"},
		{{"--version"}, "qzprintconf-admin 1.0.0\n"},
	};
	for (const Case &c : kCases) {
		const RunResult result = Admin(c.args);
		EXPECT_EQ(result.nStatus, 0) << c.args[0] << ": " << result.err;
		EXPECT_EQ(result.out, c.out) << c.args[0];
	}
	const RunResult help = Admin({"--help"});
	EXPECT_EQ(help.nStatus, 0);
	for (const char *pszLine : {"usage: qzprintconf-admin list\n",
	    "qzprintconf-admin check PRINTER [--printcap FILE] [--filter-user "
	    "NAME]\n",
	    "qzprintconf-admin access PRINTER [--group GROUP] [--prune]\n"})
		EXPECT_NE(help.out.find(pszLine), std::string::npos) << pszLine;
	// Each usage line has its purpose on the next line, which never names
	// the command: the completion tells usage lines by that name.
	std::istringstream lines(help.out);
	std::string line, previous;
	int nUsage = 0;
	while (std::getline(lines, line)) {
		const bool bUsage = line.find("qzprintconf-admin ") != std::string::npos;
		if (bUsage) {
			++nUsage;
		} else {
			EXPECT_EQ(line.compare(0, 11, std::string(11, ' ')), 0) << line;
			EXPECT_GT(line.size(), 20u) << line;
			EXPECT_NE(previous.find("qzprintconf-admin "), std::string::npos)
			    << "a purpose without its usage line: " << line;
		}
		if (bUsage && previous.find("qzprintconf-admin ") != std::string::npos)
			ADD_FAILURE() << "no purpose for: " << previous;
		previous = line;
	}
	EXPECT_GT(nUsage, 10);
	EXPECT_EQ(previous.find("qzprintconf-admin "), std::string::npos)
	    << "no purpose for: " << previous;
}

} // namespace
} // namespace qztest
