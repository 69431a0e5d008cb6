// qzprintconf-admin: instances are added, listed, shown and removed; bad
// input changes nothing.
#include "admin_fixture.h"
#include "install.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

// Without /proc the admin command takes the path it was run by only when
// the file there is the very program that runs.
TEST(InstallTest, OnlyTheRunningProgramIsThisProgram)
{
	// readlink writes no terminating zero, so the length it returns decides where the path ends.
	// The ASSERT must come before the cast: a failure returns -1, which as std::size_t would
	// become a huge length.
	char szSelf[PATH_MAX];
	const ssize_t n = ::readlink("/proc/self/exe", szSelf, sizeof szSelf - 1);
	ASSERT_GT(n, 0);
	EXPECT_TRUE(qz::IsThisProgram(std::string(szSelf,
	    static_cast<std::size_t>(n))));
	// Three ways not to match: an existing program that is a different one, an existing file that
	// is not this program, and a path with nothing behind it, which must give false like the
	// others.
	EXPECT_FALSE(qz::IsThisProgram(QZ_TEST_ADMIN)) << "another program";
	EXPECT_FALSE(qz::IsThisProgram(QZ_TEST_DATA "/usage_rows.txt"));
	EXPECT_FALSE(qz::IsThisProgram("/nonexistent"));
}

// Follows one printer through its whole life: add from two files, check what was written, change a
// setting through the new instance, read it back, remove the instance. The steps build on each
// other, so a failed add ends the test at once.
TEST_F(AdminTest, AddInstallsTheFilesAndTheInstance)
{
	const RunResult added = Admin({"add", fresh_, scratch_ / "func",
	    scratch_ / "rc"});
	ASSERT_EQ(added.nStatus, 0) << added.err;
	const std::string instance = bin_ + "/qzprintconf_" + fresh_;
	// The output is compared whole, so the order of the steps is fixed too: the folder comes
	// before the files put in it, and the instance link is created last, once everything it relies
	// on is there.
	EXPECT_EQ(added.out, "section [Fresh] of " + (scratch_ / "rc") +
	    " renamed to [" + fresh_ + "]\n"
	    "created " + std::string(QZ_TEST_PRINTERS_ROOT) + "/" + fresh_ + "\n"
	    "installed " + FreshInf() + "/qz" + fresh_ + "func\n"
	    "installed " + FreshInf() + "/qz" + fresh_ + "rc\n"
	    "created " + FreshRcname() + "\n"
	    "created " + bin_ + "/../share/bash-completion/completions/"
	    "qzprintconf_" + fresh_ + "\n"
	    "created " + instance + "\n");
	EXPECT_EQ(added.err, "");
	// The installed settings carry the printer's own name as section in place of [Fresh], while
	// the value from the given file, Thin, survives the renaming.
	EXPECT_EQ(ReadFile(FreshInf() + "/qz" + fresh_ + "rc"),
	    SettingsText(fresh_, {{"MediaType", "Thin"}}));
	EXPECT_EQ(ModeOf(FreshInf()), 0755u) << "only root may set options";
	// The buffer starts all zero and readlink may fill at most 63 of its 64 bytes, so the target
	// stays terminated for the string comparison below.
	char szTarget[64] = "";
	ASSERT_GT(::readlink(instance.c_str(), szTarget, sizeof szTarget - 1), 0);
	// The link holds a bare name, not a full path, so it resolves to the program in the link's own
	// folder.
	EXPECT_STREQ(szTarget, "qzprintconf");
	EXPECT_EQ(ReadFile(FreshInf() + "/qz" + fresh_ + "func"), kSampleFunc);
	EXPECT_EQ(ModeOf(FreshInf() + "/qz" + fresh_ + "func"), 0644u);
	EXPECT_EQ(ModeOf(FreshInf() + "/qz" + fresh_ + "rc"), 0644u);
	EXPECT_TRUE(Exists(completions_ + "/qzprintconf_" + fresh_));
	// An exact comparison: the file holds the path of the settings file and nothing more, not even
	// a newline at the end.
	EXPECT_EQ(ReadFile(FreshRcname()), FreshInf() + "/qz" + fresh_ + "rc");
	// A mode given at creation is cut by the umask, for example 0777 to 0755 under 022, so the
	// full 0777 expected here does not come from creation alone under such a umask.
	EXPECT_EQ(ModeOf(FreshRcname()), 0777u) << "every user updates it";

	// The value is written through the instance and read through the admin command. The installed
	// file said Thin, so reading Thick shows that both work on the same settings.
	const RunResult set = RunProgram(instance, instance, {"-md", "Thick"});
	EXPECT_EQ(set.nStatus, 0) << set.err;
	const RunResult got = Admin({"get", fresh_, "MediaType"});
	EXPECT_EQ(got.nStatus, 0);
	EXPECT_EQ(got.out, "Thick\n");

	const RunResult removed = Admin({"remove", fresh_});
	EXPECT_EQ(removed.nStatus, 0) << removed.err;
	// Removing takes away the link and its completion file but leaves the printer's own files,
	// which is what lets a later add without file arguments bring the instance back.
	EXPECT_FALSE(Exists(instance));
	EXPECT_FALSE(Exists(completions_ + "/qzprintconf_" + fresh_));
	EXPECT_TRUE(Exists(FreshInf() + "/qz" + fresh_ + "rc")) << "files kept";
	remove(RcnamePath().c_str());
}

TEST_F(AdminTest, ListShowsEveryInstanceInOrder)
{
	// The links are made in reverse order, Zeta first, so a list in order of creation would fail.
	// This test makes nothing but the links, so a link alone is enough for a name to be listed.
	for (const std::string &name : {std::string("Zeta"), std::string("Alpha")})
		ASSERT_EQ(::symlink("qzprintconf", (bin_ + "/qzprintconf_" + name).c_str()), 0);
	const RunResult listed = Admin({"list"});
	EXPECT_EQ(listed.nStatus, 0);
	EXPECT_EQ(listed.out, "Alpha\nZeta\n");
}

// A printer whose files stayed when its instance went (a purged package
// installed again) is named apart from the list, with the command that
// brings it back; standard output stays one instance a line.
TEST_F(AdminTest, ListNamesPrintersLeftWithoutInstanceOnStandardError)
{
	const RunResult before = Admin({"list"});
	// The warning is searched for within standard error, which leaves room for warnings about
	// other printers, while standard output must be exactly empty.
	EXPECT_NE(before.err.find("warning: printer " + Name() + " has its files "
	    "but no instance; \"qzprintconf-admin add " + Name() +
	    "\" restores it\n"), std::string::npos) << before.err;
	EXPECT_EQ(before.out, "");

	// With no files named, add takes the printer files already in place, as the warning above
	// promises.
	const RunResult added = Admin({"add", Name()});
	ASSERT_EQ(added.nStatus, 0) << added.err;
	const RunResult after = Admin({"list"});
	EXPECT_EQ(after.nStatus, 0);
	EXPECT_EQ(after.out, Name() + "\n");
	// The space after the name keeps a longer printer name that begins with the same letters from
	// matching.
	EXPECT_EQ(after.err.find("printer " + Name() + " "), std::string::npos)
	    << after.err;
	remove(RcnamePath().c_str());
}

TEST_F(AdminTest, ShowListsPermittedChoicesAndMarksTheCurrentOne)
{
	std::string rc = ReadFile(RcPath());
	// The counts are the lengths of the old text: "MediaType=Plain" is 9 + 1 + 5 = 15 characters
	// and "Copies=1" is 8. If the text were not found, replace would throw on the position npos,
	// so a changed sample cannot pass unnoticed.
	rc.replace(rc.find("MediaType=Plain"), 15, "MediaType=Glossy");
	rc.replace(rc.find("Copies=1"), 8, "Copies=3");
	// Glossy is written straight into the file because set refuses it with status 11. That is how
	// the test gets a current value outside the permitted ones.
	WriteFile(RcPath(), rc);
	const RunResult shown = Admin({"show", Name()});
	EXPECT_EQ(shown.nStatus, 0) << shown.err;
	// The star marks the current choice. A current value that is not permitted is still shown,
	// after the permitted ones and labelled so. A numeric key shows its range and value instead,
	// even when the range is the single number 0..0. The newline at the front ties a text to the
	// start of a line.
	const std::string expected[] = {
		"Printer: " + Name() + "\n",
		"Settings file: " + RcPath() + "\n",
		"\nMediaType (-md): Plain Thin Thick Recycled Label "
		"*Glossy(not permitted)\n",
		"\nPageSize (-pt): *A4 Letter Legal A5\n",
		"\nCopies (-copies): 1..999, current 3\n",
		"\nRedKey (-red): 0..0, current 0\n",
		"\nQZSkipBlank (-sb): *OFF ON\n",
		"\nLanguage: *us canada other\n",
	};
	// Each text is looked for on its own, so neither the order of the keys nor further lines in
	// between are checked.
	for (const std::string &line : expected)
		EXPECT_NE(shown.out.find(line), std::string::npos) << line;
	EXPECT_EQ(ReadFile(RcPath()), rc) << "show writes nothing";
}

TEST_F(AdminTest, GetPrintsOneValue)
{
	struct Case {
		std::string key;
		int nStatus;
		std::string out, err;
	};
	// A key may be its name in any letter case or its option with or without the dash: MediaType,
	// mediatype and md give the same value. A near miss is not guessed at: "mediatyp", one letter
	// short, ends with status 2 and a suggestion, and prints no value.
	const Case kCases[] = {
		{"MediaType", 0, "Plain\n", ""},
		{"Copies", 0, "1\n", ""},
		{"Language", 0, "us\n", ""},
		{"md", 0, "Plain\n", ""},
		{"-copies", 0, "1\n", ""},
		{"mediatype", 0, "Plain\n", ""},
		{"mediatyp", 2, "", "qzprintconf-admin: unknown key: 'mediatyp' "
		    "(did you mean MediaType?)\n"},
	};
	for (const Case &c : kCases) {
		const RunResult got = Admin({"get", Name(), c.key});
		EXPECT_EQ(got.nStatus, c.nStatus) << c.key;
		EXPECT_EQ(got.out, c.out) << c.key;
		EXPECT_EQ(got.err, c.err) << c.key;
	}
}

TEST_F(AdminTest, BadInputIsRefusedAndChangesNothing)
{
	// This settings file has a setting ahead of its only section. The add that uses it below must
	// end with status 5.
	WriteFile(scratch_ / "badrc", "MediaType=Thin\n[X]\n");
	// Gives the sample printer an instance, so that adding it again below meets one that already
	// exists.
	ASSERT_EQ(::symlink("qzprintconf", (bin_ + "/qzprintconf_" + Name()).c_str()), 0);
	const std::string root = QZ_TEST_PRINTERS_ROOT;
	struct Case {
		std::vector<std::string> args;
		int nStatus;
		// Left empty where only the usage text is expected; the loop below then searches for that
		// instead of comparing the whole message.
		std::string err;
	};
	// A malformed name is status 2 and a well-formed name with nothing behind it is status 3. The
	// 32-letter name given to show ends with 2, so the name is judged before the printer is looked
	// up. Bytes outside ASCII are printed as escapes: the last letter of "caf\xc3\xa9" appears as
	// the text \xc3\xa9.
	const Case kCases[] = {
		{{"add", "a/b"}, 2, "qzprintconf-admin: invalid printer name: 'a/b'\n"},
		{{"add", "a$(id)"}, 2, "qzprintconf-admin: invalid printer name: 'a$(id)'\n"},
		{{"add", "a b"}, 2, "qzprintconf-admin: invalid printer name: 'a b'\n"},
		{{"add", "`id`"}, 2, "qzprintconf-admin: invalid printer name: '`id`'\n"},
		{{"add", "-x"}, 2, "qzprintconf-admin: invalid printer name: '-x'\n"},
		{{"add", ".x"}, 2, "qzprintconf-admin: invalid printer name: '.x'\n"},
		{{"add", "caf\xc3\xa9"}, 2, "qzprintconf-admin: invalid printer name: "
		    "'caf\\xc3\\xa9'\n"},
		{{"add", ".."}, 2, "qzprintconf-admin: invalid printer name: '..'\n"},
		{{"add", "."}, 2, "qzprintconf-admin: invalid printer name: '.'\n"},
		{{"add", ""}, 2, "qzprintconf-admin: invalid printer name: ''\n"},
		{{"show", std::string(32, 'n')}, 2, "qzprintconf-admin: invalid "
		    "printer name: '" + std::string(32, 'n') + "'\n"},
		{{"add", Name()}, 3, "qzprintconf-admin: instance already exists: " +
		    bin_ + "/qzprintconf_" + Name() + "\n"},
		{{"add", fresh_, scratch_ / "missing", scratch_ / "rc"}, 1,
		    "qzprintconf-admin: cannot read " + (scratch_ / "missing") +
		    ": No such file or directory\n"},
		{{"add", fresh_, scratch_ / "func", scratch_ / "badrc"}, 5,
		    "Error: invalid printer name at rc-file !!\n"},
		{{"add", fresh_, scratch_ / "func"}, 2, ""},
		{{"add", fresh_, "--group", "", scratch_ / "func", scratch_ / "rc"}, 2,
		    "qzprintconf-admin: no such group: ''\n"},
		{{"remove", fresh_}, 3, "qzprintconf-admin: no such instance: " +
		    bin_ + "/qzprintconf_" + fresh_ + "\n"},
		{{"show", fresh_}, 3, "qzprintconf-admin: no such printer: " + fresh_ +
		    " (see qzprintconf-admin list)\n"},
		{{"set", fresh_, "md=Thick"}, 3, "qzprintconf-admin: no such printer: " +
		    fresh_ + " (see qzprintconf-admin list)\n"},
		{{"add", fresh_}, 3, "qzprintconf-admin: no printer files for " + fresh_ +
		    ": " + root + "/" + fresh_ + "/inf/qz" + fresh_ + "func and " + root +
		    "/" + fresh_ + "/inf/qz" + fresh_ + "rc missing; give CAPABILITY-FILE "
		    "SETTINGS-FILE to install them\n"},
		{{"frobnicate"}, 2, ""},
		{{}, 2, ""},
	};
	for (const Case &c : kCases) {
		// The plus signs bind tighter than the conditional, so the whole joined text belongs to
		// its second branch. The row without arguments therefore never reaches c.args[0], which it
		// does not have.
		SCOPED_TRACE(c.args.empty() ? "" : c.args[0] + " " +
		    (c.args.size() > 1 ? c.args[1] : ""));
		const RunResult result = Admin(c.args);
		EXPECT_EQ(result.nStatus, c.nStatus);
		if (!c.err.empty())
			EXPECT_EQ(result.err, c.err);
		else
			EXPECT_NE(result.err.find("usage: qzprintconf-admin"),
			    std::string::npos);
		// Checked after every row and not once at the end, so the row that left something behind
		// is the one reported. This covers adds that fail over their files as well as those
		// refused for their name.
		EXPECT_FALSE(Exists(bin_ + "/qzprintconf_" + fresh_));
		EXPECT_FALSE(Exists(root + "/" + fresh_));
	}
}

TEST_F(AdminTest, ExistingPrinterFilesAreNeverReplaced)
{
	// Only the settings file of the pair is there beforehand. The capability file could still be
	// installed, so its absence afterwards shows that add refuses as a whole and does not install
	// one half.
	MakeDirs(FreshInf());
	WriteFile(FreshInf() + "/qz" + fresh_ + "rc", "[Mine]\n");
	const RunResult result = Admin({"add", fresh_, scratch_ / "func",
	    scratch_ / "rc"});
	EXPECT_EQ(result.nStatus, 3);
	EXPECT_EQ(result.err, "qzprintconf-admin: printer file already exists: " +
		FreshInf() + "/qz" + fresh_ + "rc\n");
	EXPECT_EQ(ReadFile(FreshInf() + "/qz" + fresh_ + "rc"), "[Mine]\n");
	EXPECT_FALSE(Exists(FreshInf() + "/qz" + fresh_ + "func"));
	EXPECT_FALSE(Exists(bin_ + "/qzprintconf_" + fresh_));
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

// Messages are compared in full here, usage line included, and standard output must stay empty so
// that a script reading it never takes an error for data. The row for Language is the exception
// without a usage line: the command is well formed, but that key cannot be set.
TEST_F(AdminTest, EachWrongUseSaysWhatAndShowsItsUsageLine)
{
	struct Case {
		std::vector<std::string> args;
		std::string err;
	};
	const Case kCases[] = {
		{{"show"}, "qzprintconf-admin: show: a printer name is missing\n"
		    "usage: qzprintconf-admin show PRINTER [--json] [--filter-user NAME]\n"},
		{{"show", Name(), "--purge"}, "qzprintconf-admin: show: unknown flag "
		    "'--purge'\nusage: qzprintconf-admin show PRINTER [--json] [--filter-user NAME]\n"},
		{{"list", "--json"}, "qzprintconf-admin: list: unknown flag '--json'\n"
		    "usage: qzprintconf-admin list\n"},
		{{"values", Name()}, "qzprintconf-admin: values: an argument is "
		    "missing\nusage: qzprintconf-admin values PRINTER KEY\n"},
		{{"values", Name(), "Language"}, "qzprintconf-admin: Language cannot "
		    "be set\n"},
		{{"keys", Name(), "extra"}, "qzprintconf-admin: keys: unexpected "
		    "'extra'\nusage: qzprintconf-admin keys PRINTER\n"},
		{{"add", fresh_, "--group"}, "qzprintconf-admin: add: --group needs a "
		    "group name\nusage: qzprintconf-admin add PRINTER [--group GROUP] "
		    "[--force] [CAPABILITY-FILE SETTINGS-FILE]\n"},
		{{"add", fresh_, scratch_ / "func"}, "qzprintconf-admin: add: give "
		    "both files or neither\nusage: qzprintconf-admin add PRINTER "
		    "[--group GROUP] [--force] [CAPABILITY-FILE SETTINGS-FILE]\n"},
	};
	for (const Case &c : kCases) {
		const RunResult result = Admin(c.args);
		EXPECT_EQ(result.nStatus, 2) << c.args[0];
		EXPECT_EQ(result.err, c.err);
		EXPECT_EQ(result.out, "");
	}
	EXPECT_FALSE(Exists(bin_ + "/qzprintconf_" + fresh_));
}

// Each status of the page's EXIT STATUS, from every subcommand that gives
// it: scripts tell the reasons apart by status alone.  A printer without a
// folder is status 3 for every subcommand that names one.
TEST_F(AdminTest, EachSubcommandEndsWithItsDocumentedStatus)
{
	WriteFile(scratch_ / "badrc", "MediaType=Thin\n[X]\n");
	// Without this link the add of the sample printer below would find no existing instance to
	// refuse.
	ASSERT_EQ(::symlink("qzprintconf", (bin_ + "/qzprintconf_" + Name()).c_str()), 0);
	const std::string missing = "no such printer: " + fresh_ +
	    " (see qzprintconf-admin list)";
	struct Case {
		std::vector<std::string> args;
		int nStatus;
		std::string said;  // part of standard error
	};
	// Values are refused by kind: a choice that is not permitted gives 11, a number out of range
	// gives 12, and an argument without an equals sign gives 2. Copies=1000 is one above the limit
	// of 999. The --check form of set and the defaults subcommand give the same statuses as a
	// plain set.
	const Case kCases[] = {
		{{"show", fresh_}, 3, missing},
		{{"get", fresh_, "MediaType"}, 3, missing},
		{{"set", fresh_, "md=Thick"}, 3, missing},
		{{"set", fresh_, "--check", "md=Thick"}, 3, missing},
		{{"defaults", fresh_}, 3, missing},
		{{"defaults", fresh_, "md=Thick"}, 3, missing},
		{{"keys", fresh_}, 3, missing},
		{{"values", fresh_, "md"}, 3, missing},
		{{"printcap", fresh_}, 3, missing},
		{{"check", fresh_}, 3, missing},
		{{"access", fresh_}, 3, missing},
		{{"job", fresh_}, 3, missing},
		{{"remove", fresh_}, 3, "no such instance: "},
		{{"add", Name()}, 3, "instance already exists: "},
		{{"add", fresh_}, 3, "no printer files for " + fresh_},
		{{"add", fresh_, scratch_ / "missing", scratch_ / "rc"}, 1,
		    "cannot read "},
		{{"add", fresh_, scratch_ / "func", scratch_ / "badrc"}, 5,
		    "invalid printer name at rc-file"},
		{{"frobnicate"}, 2, "usage: qzprintconf-admin"},
		{{"show"}, 2, "a printer name is missing"},
		{{"get", Name(), "Nokey"}, 2, "unknown key: 'Nokey'"},
		{{"set", Name(), "md"}, 2, "expected KEY=VALUE: "},
		{{"set", Name(), "md=Glossy"}, 11, "'Glossy' is not permitted"},
		{{"set", Name(), "--check", "md=Glossy"}, 11, "'Glossy' is not permitted"},
		{{"set", Name(), "Copies=1000"}, 12, "1000 is outside 1..999"},
		{{"defaults", Name(), "md=Glossy"}, 11, "'Glossy' is not permitted"},
		{{"defaults", Name(), "Copies=1000"}, 12, "1000 is outside 1..999"},
	};
	// Taken before the first command, so the comparison after the loop covers all rows together,
	// including the refused set and defaults on the sample printer.
	const std::string settings = ReadFile(RcPath());
	for (const Case &c : kCases) {
		// The arguments joined by spaces name the row in a failure message, since many rows share
		// a subcommand and differ only further on.
		std::string line;
		for (const std::string &arg : c.args)
			line += " " + arg;
		const RunResult result = Admin(c.args);
		EXPECT_EQ(result.nStatus, c.nStatus) << line << ": " << result.err;
		EXPECT_NE(result.err.find(c.said), std::string::npos) << line << ": "
		    << result.err;
	}
	EXPECT_EQ(ReadFile(RcPath()), settings) << "a refusal writes nothing";
	EXPECT_FALSE(Exists(std::string(QZ_TEST_PRINTERS_ROOT) + "/" + fresh_));
}

} // namespace
} // namespace qztest
