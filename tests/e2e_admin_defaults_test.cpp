// qzprintconf-admin defaults: a user's own defaults for a printer, set with
// set's checks, shown with what that user's jobs print, cleared all or
// some; and where they sit among a job's layers (the job's options over
// them, them over the rcname file's choice over the printer's settings).
#include "admin_fixture.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qztest {
namespace {

using namespace std::string_literals;

// The tests run the admin command and compare its exit status, its output and the settings files
// it leaves with text written out here. DefaultsTest holds the shared state: SetUp() finds the
// name and the defaults path of the user running the tests, then Defaults() and Job() build
// command lines from them. Tests on DefaultsTest act as that user; those on OtherUserDefaultsTest
// begin as root and use setpriv to become a second user. Much of the text is compared exactly, so
// a change to a message, to the order of keys or to the file's header lines must be made here too.
std::string UserOf(uid_t nUid)
{
	const struct passwd *pUser = ::getpwuid(nUid);
	// getpwuid gives null for a uid without an account; the empty name returned then makes SetUp()
	// fail the test.
	return pUser != nullptr ? pUser->pw_name : "";
}

// Tests here work on one printer, Name(), and one defaults file, mine_. Several run their cases in
// a loop over that same file, so a loop that needs a known start unlinks the file first.
class DefaultsTest : public AdminTest {
protected:
	void SetUp() override
	{
		AdminTest::SetUp();
		// Replaces the capability file after the base SetUp(). The permitted words and ranges
		// quoted in the tests, such as Copies 1..999, depend on this text.
		WriteFile(FuncPath(), kEveryRowFunc);
		me_ = UserOf(::geteuid());
		mine_ = DefaultsPath(::geteuid());
		// A fatal failure in SetUp() keeps the test body from running. With an empty name, the
		// --user argument and the expected "# user:" lines would mean nothing.
		ASSERT_FALSE(me_.empty()) << "the test's user has no name";
	}

	// The printer's name comes right after the subcommand, and `extra` follows it: pairs set,
	// --reset clears, and an empty list shows.
	RunResult Defaults(const std::vector<std::string> &extra) const
	{
		std::vector<std::string> args{"defaults", Name()};
		args.insert(args.end(), extra.begin(), extra.end());
		return Admin(args);
	}
	// Names the user with --user, so the job takes its defaults layer from mine_. Options in
	// `extra` go after it.
	RunResult Job(const std::vector<std::string> &extra) const
	{
		std::vector<std::string> args{"job", Name(), "--user", me_};
		args.insert(args.end(), extra.begin(), extra.end());
		return Admin(args);
	}
	// The value a job prints for `key`, and the layer it comes from, as
	// "job --json" gives them.
	std::string JsonOption(const std::string &key, const std::string &value,
	    const std::string &from) const
	{
		// `value` is pasted in as it is, so a string must bring its own quotes and a number must
		// not: "Copies", "7", "printer" gives {"key": "Copies", "value": 7, "from": "printer"}.
		return "{\"key\": \"" + key + "\", \"value\": " + value +
		    ", \"from\": \"" + from + "\"}";
	}
	// A settings file of the test's own user, mode 0644.
	std::string MyFile(const std::string &name, const std::string &text) const
	{
		const std::string path = scratch_ / name;
		// The chmod after the write fixes the mode whatever the umask is, so the print filter's
		// user may read the file.
		WriteFile(path, text);
		::chmod(path.c_str(), 0644);
		return path;
	}
	// Inode and modification time: whether anything replaced the file.
	static std::pair<ino_t, long> Stamp(const std::string &path)
	{
		struct stat info {};
		// A missing file gives {0, 0}, so a file absent both before and after a run compares as
		// unchanged. lstat looks at the path itself and follows no symbolic link.
		if (::lstat(path.c_str(), &info) != 0)
			return {0, 0};
		// Seconds and nanoseconds are summed into one number that is no longer a time. It serves
		// to compare two stamps for equality, not to tell which is newer.
		return {info.st_ino, info.st_mtim.tv_nsec + info.st_mtim.tv_sec};
	}

	std::string me_, mine_;
};

// What is set is all the file holds; show says it and what the jobs print;
// a reset takes keys out, and the file goes with the last one.
TEST_F(DefaultsTest, SetShowResetRoundTrip)
{
	// "pt" and the lower-case "copies" go in; PageSize and Copies must come out, in the report and
	// in the file alike.
	const RunResult set = Defaults({"MediaType=Thick", "pt=Letter",
	    "copies=3"});
	ASSERT_EQ(set.nStatus, 0) << set.err;
	EXPECT_EQ(set.out, "MediaType: (not set) -> Thick\nPageSize: (not set) "
	    "-> Letter\nCopies: (not set) -> 3\n");
	EXPECT_EQ(set.err, "");
	// The layout of a defaults file: a section named after the printer, a comment line naming the
	// user, then the keys. The user line matters later: a file that names someone else is not
	// read.
	EXPECT_EQ(ReadFile(mine_), "[" + Name() + "]\n# user: " + me_ + "\nMediaType=Thick\n"
	    "PageSize=Letter\nCopies=3\n");
	EXPECT_EQ(ModeOf(mine_), 0644u);
	EXPECT_FALSE(Exists(RcnamePath())) << "the queue's choice is not touched";

	const RunResult shown = Defaults({});
	ASSERT_EQ(shown.nStatus, 0) << shown.err;
	// The s suffix makes the plain literals std::string like the concatenated ones; with mixed
	// element types the braced list would not compile. The InputSlot line covers a key that was
	// not set, which comes from the printer's settings.
	for (const std::string &line : {
		 "User: " + me_ + "\n",
		 "Defaults file: " + mine_ + "\n",
		 "Defaults: MediaType=Thick PageSize=Letter Copies=3\n"s,
		 "  MediaType=Thick (defaults)\n"s,
		 "  Copies=3 (defaults)\n"s,
		 "  InputSlot=AutoSelect (printer)\n"s,
	     })
		EXPECT_NE(shown.out.find(line), std::string::npos) << line << shown.out;
	// Copies is a bare number in this report, while the other two values are quoted strings.
	const RunResult json = Defaults({"--json"});
	EXPECT_NE(json.out.find("\"state\": \"read\", \"why\": \"" + mine_ +
	    "\", \"defaults\": {\"MediaType\": \"Thick\", \"PageSize\": "
	    "\"Letter\", \"Copies\": 3}"), std::string::npos) << json.out;

	const auto before = Stamp(mine_);
	// Both pairs already hold, "md" being another name for MediaType. The stamp shows what equal
	// contents could not: that the file was not rewritten with the same text.
	EXPECT_EQ(Defaults({"Copies=3", "md=Thick"}).out, "no change\n");
	EXPECT_EQ(Stamp(mine_), before) << "nothing changed, nothing written";

	// The keys are given as Copies, then PageSize, but reported the other way round: the report
	// follows the command's own key order, not that of the arguments.
	const RunResult some = Defaults({"--reset", "Copies", "pt"});
	EXPECT_EQ(some.nStatus, 0) << some.err;
	EXPECT_EQ(some.out, "PageSize: Letter -> (not set)\nCopies: 3 -> "
	    "(not set)\n");
	EXPECT_EQ(ReadFile(mine_), "[" + Name() + "]\n# user: " + me_ + "\nMediaType=Thick\n");

	// Without key names --reset clears whatever is left. Run once more with no file there, it
	// still succeeds and says "no change".
	const RunResult all = Defaults({"--reset"});
	EXPECT_EQ(all.nStatus, 0) << all.err;
	EXPECT_EQ(all.out, "MediaType: Thick -> (not set)\n");
	EXPECT_FALSE(Exists(mine_)) << "nothing left: no file";
	EXPECT_EQ(Defaults({"--reset"}).out, "no change\n");
	EXPECT_NE(Defaults({}).out.find("Defaults: none (set them with: "
	    "qzprintconf-admin defaults " + Name() + " KEY=VALUE...)\n"),
	    std::string::npos);
}

// Each pair is checked as "set" checks it, with its statuses; one refused
// pair and nothing is written, the pairs before it neither.
// One user's runs at once take turns: each keeps the keys the others set.
TEST_F(DefaultsTest, RunsAtOnceLoseNoKey)
{
	// The runs are started with posix_spawn, which returns without waiting, so that they overlap.
	// Admin() hands back a finished result, so runs made through it would follow one another.
	const std::string admin = bin_ + "/qzprintconf-admin";
	const char *const apszPairs[] = {"MediaType=Thick", "Copies=7",
	    "Duplex=DuplexTumble", "Collate=ON"};
	// Only descriptor 1 goes to /dev/null; an error message from a run still reaches the test's
	// own stderr.
	posix_spawn_file_actions_t quiet;  // each reports its change: not here
	::posix_spawn_file_actions_init(&quiet);
	::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
	// Whether two runs collide depends on timing, so the race is run five times. The reset at the
	// start of a round removes the file, so the runs also compete to create it.
	for (int nRound = 0; nRound < 5; ++nRound) {
		ASSERT_EQ(Defaults({"--reset"}).nStatus, 0);
		std::vector<pid_t> runs;
		for (const char *pszPair : apszPairs) {
			// The named string keeps the characters alive until the spawn; a pointer taken from a
			// temporary would dangle once apszArgs was built.
			const std::string name = Name();
			// posix_spawn takes pointers to non-const char but does not change the strings, hence
			// the casts. The null pointer ends the list.
			char *const apszArgs[] = {const_cast<char *>(admin.c_str()),
			    const_cast<char *>("defaults"), const_cast<char *>(
			    name.c_str()), const_cast<char *>(pszPair), nullptr};
			pid_t pid = 0;
			// posix_spawn returns an error number instead of setting errno, so 0 is the success
			// value.
			ASSERT_EQ(::posix_spawn(&pid, admin.c_str(), &quiet, nullptr,
			    apszArgs, environ), 0);
			runs.push_back(pid);
		}
		// All runs must have ended before the file is read. WEXITSTATUS means something only after
		// a normal exit, so WIFEXITED is tested first.
		for (const pid_t pid : runs) {
			int nWait = 0;
			ASSERT_EQ(::waitpid(pid, &nWait, 0), pid);
			EXPECT_TRUE(WIFEXITED(nWait) && WEXITSTATUS(nWait) == 0);
		}
		// One text fits whatever order the runs finish in, because keys are written in a fixed
		// order: Collate comes before Duplex although its run starts last. A run that overwrote
		// another's work would leave a line missing.
		EXPECT_EQ(ReadFile(mine_), "[" + Name() + "]\n# user: " + me_ + "\nMediaType=Thick\n"
		    "Copies=7\nCollate=ON\nDuplex=DuplexTumble\n") << "round " << nRound;
	}
	::posix_spawn_file_actions_destroy(&quiet);
}

TEST_F(DefaultsTest, RefusedPairsWriteNothing)
{
	// Gives the file known contents, so that "nothing written" is checked against a real file and
	// not just against a missing one.
	ASSERT_EQ(Defaults({"Copies=2"}).nStatus, 0);
	const std::string before = ReadFile(mine_);
	const std::string kMedia = "permitted: Plain Thin Thick Recycled Label";
	struct Case {
		std::vector<std::string> words;
		int nStatus;
		// Holds the message without the program's name in front and the newline behind; the loop
		// adds both.
		std::string err;
	};
	// Status 2 is for words the command cannot make sense of, 11 for a known value this printer
	// does not permit, 12 for a number out of range. Glossy is known, since "glossy" comes back as
	// 'Glossy', but it is not in the capability file's list: 11. "thik" is no known value: 2. The
	// numbers lie just past the limits: 0 and 1000 for 1..999, -16 for -15..15.
	const Case kCases[] = {
		{{"mediatyp=Thick"}, 2, "unknown key: 'mediatyp' (did you mean "
		    "MediaType?)"},
		{{"Copeis=4"}, 2, "unknown key: 'Copeis' (did you mean Copies?)"},
		{{"MediaType=Glossy"}, 11, "MediaType: 'Glossy' is not permitted; " +
		    kMedia},
		{{"MediaType=thik"}, 2, "MediaType: 'thik' is not permitted; " +
		    kMedia},
		{{"mediatype=glossy"}, 11, "MediaType: 'Glossy' is not permitted; " +
		    kMedia},
		{{"Copies=1000"}, 12, "Copies: 1000 is outside 1..999"},
		{{"Brightness=-16"}, 12, "Brightness: -16 is outside -15..15"},
		{{"Copies=abc"}, 2, "Copies: 'abc' is not a number"},
		{{"Language=canada"}, 2, "Language cannot be set"},
		{{"MediaType"}, 2, "expected KEY=VALUE: 'MediaType'"},
		{{"MediaType=Thick", "Copies=0"}, 12, "Copies: 0 is outside 1..999"},
		{{"MediaType=Thick", "Bogus=1"}, 2, "unknown key: 'Bogus'"},
		{{"--reset", "Copies", "Bogus"}, 2, "unknown key: 'Bogus'"},
	};
	for (const Case &c : kCases) {
		const RunResult result = Defaults(c.words);
		EXPECT_EQ(result.nStatus, c.nStatus) << c.err;
		EXPECT_EQ(result.err, "qzprintconf-admin: " + c.err + "\n");
		EXPECT_EQ(result.out, "") << c.err;
		// The cases share one file with no reset between them, which works because a refusal
		// leaves it alone. For "MediaType=Thick", "Copies=0" this also shows that the good first
		// pair was not kept.
		EXPECT_EQ(ReadFile(mine_), before) << c.err;
	}
}

// --check says what would change and writes nothing, whether the file is
// there or not; --json says it for programs.
TEST_F(DefaultsTest, CheckWritesNothing)
{
	struct Case {
		const char *pszName;
		bool bFile;  // the user has defaults (Copies=2) to begin with
		std::vector<std::string> words;
		std::string out;
	};
	const Case kCases[] = {
		{"a first key", false, {"--check", "md=Thick"},
		    "would change MediaType: (not set) -> Thick\n"},
		{"a change", true, {"--check", "Copies=4"},
		    "would change Copies: 2 -> 4\n"},
		{"a reset", true, {"--check", "--reset"},
		    "would change Copies: 2 -> (not set)\n"},
		{"JSON", true, {"--check", "--json", "MediaType=Thin", "Copies=4"},
		    "{\"changed\": true, \"file\": \"" + mine_ + "\", \"changes\": "
		    "[{\"key\": \"MediaType\", \"old\": null, \"new\": \"Thin\"}, "
		    "{\"key\": \"Copies\", \"old\": \"2\", \"new\": \"4\"}], "
		    "\"repaired\": [], \"before\": \"[" + Name() + "]\\u000a# user: " + me_ + "\\u000aCopies=2"
		    "\\u000a\", \"after\": \"[" + Name() + "]\\u000a# user: " + me_ + "\\u000aMediaType=Thin"
		    "\\u000aCopies=4\\u000a\"}\n"},
	};
	for (const Case &c : kCases) {
		(void)::unlink(mine_.c_str());
		if (c.bFile) {
			ASSERT_EQ(Defaults({"Copies=2"}).nStatus, 0) << c.pszName;
		}
		// Where bFile is false both stamps are {0, 0}, and the Exists() check below confirms that
		// no file appeared.
		const auto before = Stamp(mine_);
		const RunResult result = Defaults(c.words);
		EXPECT_EQ(result.nStatus, 0) << c.pszName << ": " << result.err;
		EXPECT_EQ(result.out, c.out) << c.pszName;
		EXPECT_EQ(Stamp(mine_), before) << c.pszName;
		EXPECT_EQ(Exists(mine_), c.bFile) << c.pszName;
	}
	// The same report without --check, which does write. It builds on the file the last case left:
	// Copies=2 is still there because that case only checked, hence "old": "2".
	const RunResult json = Defaults({"--json", "Copies=5"});
	EXPECT_EQ(json.out, "{\"changed\": true, \"file\": \"" + mine_ + "\", "
	    "\"changes\": [{\"key\": \"Copies\", \"old\": \"2\", \"new\": "
	    "\"5\"}], \"repaired\": [], \"before\": \"[" + Name() + "]\\u000a# user: " + me_ + "\\u000a"
	    "Copies=2\\u000a\", \"after\": \"[" + Name() + "]\\u000a# user: " + me_ + "\\u000aCopies=5"
	    "\\u000a\"}\n");
	EXPECT_EQ(ReadFile(mine_), "[" + Name() + "]\n# user: " + me_ + "\nCopies=5\n");
}

// A job prints each option from the highest layer that gives it: its own
// options, then its user's defaults, then the rcname file's choice, then
// the printer's settings.
TEST_F(DefaultsTest, LayersFromTheJobDownToThePrinter)
{
	// Each layer gets a MediaType of its own: Recycled from the printer, Label from the file the
	// rcname file names, Thin from the defaults, Thick from the job. The printed value alone then
	// tells which layer won.
	WriteFile(RcPath(), SettingsText(Name(), {{"MediaType", "Recycled"}}));
	const std::string chosen = MyFile("mine.rc", SettingsText(Name(),
	    {{"MediaType", "Label"}}));
	struct Case {
		const char *pszName;
		bool bDefaults, bRcname;
		std::vector<std::string> options;
		const char *pszValue;
		const char *pszFrom;
	};
	const Case kCases[] = {
		{"every layer", true, true, {"--options", "md=Thick"}, "Thick", "job"},
		{"defaults over rcname", true, true, {}, "Thin", "defaults"},
		{"defaults over printer", true, false, {}, "Thin", "defaults"},
		{"rcname over printer", false, true, {}, "Label", "rcname"},
		{"printer alone", false, false, {}, "Recycled", "printer"},
		{"job over printer", false, false, {"--options", "md=Thick"}, "Thick",
		    "job"},
	};
	for (const Case &c : kCases) {
		(void)::unlink(mine_.c_str());
		(void)::unlink(RcnamePath().c_str());
		if (c.bDefaults) {
			ASSERT_EQ(Defaults({"MediaType=Thin"}).nStatus, 0) << c.pszName;
		}
		// The rcname file holds the path of a settings file, not settings themselves.
		if (c.bRcname)
			WriteFile(RcnamePath(), chosen);
		const RunResult plain = Job(c.options);
		EXPECT_EQ(plain.nStatus, 0) << c.pszName << ": " << plain.err;
		EXPECT_EQ(plain.err, "") << c.pszName;
		// The 11 counts "MediaType=" (10 characters) and the newline; with Thick the first 16
		// characters are compared. MediaType must therefore be the first line a job prints.
		EXPECT_EQ(plain.out.compare(0, 11 + std::string(c.pszValue).size(),
		    std::string("MediaType=") + c.pszValue + "\n"), 0) << c.pszName;
		std::vector<std::string> json = c.options;
		json.push_back("--json");
		const RunResult described = Job(json);
		EXPECT_NE(described.out.find(JsonOption("MediaType", std::string("\"") +
		    c.pszValue + "\"", c.pszFrom)), std::string::npos) << c.pszName;
		// The path of the defaults file is reported even when there is no such file; the state
		// then is "none".
		EXPECT_NE(described.out.find("\"defaults\": {\"file\": \"" + mine_ +
		    "\", \"state\": \"" + (c.bDefaults ? "read" : "none") + "\""),
		    std::string::npos) << c.pszName << ": " << described.out;
	}

	// A key the defaults do not hold follows the printer's settings as
	// root changes them; one they hold does not.
	(void)::unlink(RcnamePath().c_str());
	ASSERT_EQ(Defaults({"MediaType=Thin"}).nStatus, 0);
	// Changes two printer settings at once: MediaType, which the defaults hold, and Copies, which
	// they do not. The job must keep Thin but take the new 7.
	ASSERT_EQ(Admin({"set", Name(), "MediaType=Label", "Copies=7"}).nStatus, 0);
	const RunResult later = Job({"--json"});
	EXPECT_NE(later.out.find(JsonOption("MediaType", "\"Thin\"", "defaults")),
	    std::string::npos) << later.out;
	EXPECT_NE(later.out.find(JsonOption("Copies", "7", "printer")),
	    std::string::npos) << later.out;
}

// A defaults value the capability file no longer permits is left out and
// said; the layer below prints that option.
TEST_F(DefaultsTest, AValueNoLongerPermittedFallsToTheLayerBelow)
{
	// These values must be stored while the full capability file is still in place; after the
	// narrowing below, the command would refuse Label and 500.
	ASSERT_EQ(Defaults({"MediaType=Label", "Copies=500", "pt=Letter"}).nStatus,
	    0);
	std::string narrowed = kEveryRowFunc;
	// 32 is the length of "Plain,Thin,Thick,Recycled,Label}" with its closing brace, so a change
	// to that list in kEveryRowFunc needs a new count. If the text is not found at all, find()
	// gives npos and replace() throws.
	narrowed.replace(narrowed.find("Plain,Thin,Thick"), 32, "Plain,Thin}");
	// Five characters, "1~999", become "1~99": the stored 500 now falls outside the range, while
	// the 4 used below stays inside it.
	narrowed.replace(narrowed.find("1~999"), 5, "1~99");
	WriteFile(FuncPath(), narrowed);
	const std::string head = "qzprintconf-admin: job: left out of " + mine_ +
	    ": ";
	const std::string kLeftOut = head + "MediaType: 'Label' is not permitted; "
	    "permitted: Plain Thin\n" + head + "Copies: 500 is outside 1..99\n";
	struct Case {
		const char *pszName;
		bool bRcname;
		const char *pszMedia, *pszCopies, *pszFrom;
	};
	// Both stored values are refused, so MediaType and Copies come from the next layer that has
	// them: Plain and 1 from the printer's settings, or Thin and 4 from the named file, which the
	// narrowed capability file still permits.
	const Case kCases[] = {
		{"over the printer's", false, "Plain", "1", "printer"},
		{"over the rcname file's choice", true, "Thin", "4", "rcname"},
	};
	const std::string chosen = MyFile("mine.rc", SettingsText(Name(),
	    {{"MediaType", "Thin"}, {"Copies", "4"}}));
	for (const Case &c : kCases) {
		(void)::unlink(RcnamePath().c_str());
		if (c.bRcname)
			WriteFile(RcnamePath(), chosen);
		const RunResult plain = Job({});
		EXPECT_EQ(plain.nStatus, 0) << c.pszName;
		EXPECT_EQ(plain.err, kLeftOut) << c.pszName;
		EXPECT_NE(plain.out.find(std::string("MediaType=") + c.pszMedia +
		    "\n"), std::string::npos) << c.pszName << ": " << plain.out;
		EXPECT_NE(plain.out.find(std::string("Copies=") + c.pszCopies + "\n"),
		    std::string::npos) << c.pszName << ": " << plain.out;
		EXPECT_NE(plain.out.find("PageSize=Letter\n"), std::string::npos)
		    << c.pszName << ": a permitted value still prints";
		const RunResult json = Job({"--json"});
		EXPECT_NE(json.out.find(JsonOption("MediaType", std::string("\"") +
		    c.pszMedia + "\"", c.pszFrom)), std::string::npos) << c.pszName;
		// The refused value is reported as the number it was stored as, 500, with the reason and
		// the file it came from.
		EXPECT_NE(json.out.find("{\"from\": \"defaults\", \"file\": \"" +
		    mine_ + "\", \"key\": \"Copies\", \"value\": 500, \"why\": "
		    "\"Copies: 500 is outside 1..99\"}"), std::string::npos)
		    << c.pszName << ": " << json.out;
	}
	// Runs with the rcname file the last case wrote still in place, which is why MediaType is
	// expected as Thin from rcname.
	const RunResult shown = Defaults({});
	EXPECT_NE(shown.out.find("  left out of " + mine_ + ": MediaType: 'Label' "
	    "is not permitted; permitted: Plain Thin\n"), std::string::npos)
	    << shown.out;
	EXPECT_NE(shown.out.find("  MediaType=Thin (rcname)\n"), std::string::npos)
	    << shown.out;
}

// A job reads only what the print filter's user can read: a defaults file
// closed to that user is not read, and the job says why.
TEST_F(DefaultsTest, AFileTheFilterCannotReadIsNotRead)
{
	const struct passwd *pOther = ::getpwnam("nobody");
	// If the tests ran as nobody, that user would own the file and could read it even with mode
	// 0600, so nothing would be closed to it.
	if (pOther == nullptr || pOther->pw_uid == ::geteuid())
		GTEST_SKIP() << "no user nobody besides the test's own";
	ASSERT_EQ(Defaults({"MediaType=Thick"}).nStatus, 0);
	::chmod(mine_.c_str(), 0600);
	// The 16 characters are "MediaType=Thick" and its newline. Without --filter-user the file at
	// mode 0600 is still used, so the next run differs only in who the filter runs as.
	EXPECT_EQ(Job({}).out.compare(0, 16, "MediaType=Thick\n"), 0)
	    << "lpd's configured filter user is the test's own";
	const RunResult closed = Job({"--filter-user", "nobody"});
	// An unreadable defaults file does not fail the job: it prints the lower layer's Plain and
	// gives the reason on stderr.
	EXPECT_EQ(closed.nStatus, 0);
	EXPECT_EQ(closed.out.compare(0, 16, "MediaType=Plain\n"), 0) << closed.out;
	EXPECT_EQ(closed.err, "qzprintconf-admin: job: not using " + me_ +
	    "'s own defaults: " + mine_ + ", which the print filter's user nobody "
	    "cannot read\n");
	const RunResult json = Job({"--filter-user", "nobody", "--json"});
	EXPECT_NE(json.out.find("\"defaults\": {\"file\": \"" + mine_ + "\", "
	    "\"state\": \"filter_cannot_read\""), std::string::npos) << json.out;
}

// Files of users who no longer exist are reported by "access" and removed
// with --prune; a purged printer takes every user's defaults with it.
TEST_F(DefaultsTest, AccessPrunesGoneUsersAndPurgeTakesAll)
{
	if (::geteuid() != 0)
		GTEST_SKIP() << "needs root to give a file to a uid";
	// Starts from a high number and counts up until no account has the uid, so that the file given
	// to it below belongs to nobody on this host.
	uid_t nGone = 4000000;
	while (::getpwuid(nGone) != nullptr)
		++nGone;
	const std::string gone = DefaultsPath(nGone);
	WriteFile(gone, "[" + Name() + "]\nCopies=3\n");
	ASSERT_EQ(::chown(gone.c_str(), nGone, nGone), 0);
	// A second file, of a user who does exist, shows that --prune removes the leftover and spares
	// this one.
	ASSERT_EQ(Defaults({"Copies=2"}).nStatus, 0);

	// Without --prune the leftover is only named; the file must still be there before the second
	// run removes it.
	const RunResult reported = Admin({"access", Name()});
	EXPECT_EQ(reported.nStatus, 0) << reported.err;
	EXPECT_NE(reported.out.find(gone + " belongs to uid " +
	    std::to_string(nGone) + ", who is no user of this host (--prune "
	    "removes it)\n"), std::string::npos) << reported.out;
	EXPECT_TRUE(Exists(gone));
	const RunResult pruned = Admin({"access", Name(), "--prune"});
	EXPECT_EQ(pruned.nStatus, 0) << pruned.err;
	EXPECT_NE(pruned.out.find("removed " + gone + "\n"), std::string::npos)
	    << pruned.out;
	EXPECT_FALSE(Exists(gone));
	EXPECT_EQ(ReadFile(mine_), "[" + Name() + "]\n# user: " + me_ + "\nCopies=2\n")
	    << "a user's own file stays";

	ASSERT_EQ(Admin({"add", fresh_, scratch_ / "func", scratch_ / "rc"}).nStatus,
	    0);
	// A defaults file is named after the printer and the uid, joined by a dot: for uid 0 the name
	// ends in ".0". It is put together by hand because this is the second printer, fresh_, not
	// Name().
	const std::string fresh = DefaultsDir() + "/" + fresh_ + "." +
	    std::to_string(::geteuid());
	ASSERT_EQ(Admin({"defaults", fresh_, "Copies=4"}).nStatus, 0);
	ASSERT_TRUE(Exists(fresh));
	const RunResult purged = Admin({"remove", fresh_, "--purge"});
	EXPECT_EQ(purged.nStatus, 0) << purged.err;
	EXPECT_NE(purged.out.find("removed " + fresh + "\n"), std::string::npos)
	    << purged.out;
	EXPECT_FALSE(Exists(fresh));
	EXPECT_TRUE(Exists(mine_)) << "another printer's defaults stay";
}

// A file records whose it is: one written for another user of the uid (a
// uid given again after its user was deleted) is not read, and root's show
// and access name it as a leftover.  An empty file, what root gives back
// after a takeover, is no defaults anywhere.
TEST_F(DefaultsTest, AFileOfAnEarlierUserOfTheUidIsNotRead)
{
	// The recorded name begins with the current user's whole name, so a comparison that stopped at
	// the shorter length would wrongly accept the file.
	const std::string earlier = me_ + "x";
	WriteFile(mine_, "[" + Name() + "]\n# user: " + earlier +
	    "\nCopies=7\n");
	::chmod(mine_.c_str(), 0644);
	const std::string why = mine_ + ", which was written for " + earlier +
	    ", not for " + me_ + " (an earlier user of the uid)";
	const RunResult job = Job({});
	EXPECT_EQ(job.nStatus, 0) << job.err;
	EXPECT_EQ(job.out.find("Copies=7"), std::string::npos) << job.out;
	EXPECT_EQ(job.err, "qzprintconf-admin: job: not using " + me_ +
	    "'s own defaults: " + why + "\n");
	// Setting a key does not take over or overwrite such a file. It stops with status 1 and names
	// --reset as the way to clear it.
	const RunResult set = Defaults({"Copies=2"});
	EXPECT_EQ(set.nStatus, 1);
	EXPECT_EQ(set.err, "qzprintconf-admin: cannot change the defaults of " +
	    me_ + ": " + why + " (\"qzprintconf-admin defaults " + Name() +
	    " --reset\" clears it)\n");
	// Root finds the leftover through show and access and prunes it, although its uid still has an
	// account: here the recorded name decides, not a missing account.
	if (::geteuid() == 0) {
		const RunResult shown = Admin({"show", Name()});
		EXPECT_NE(shown.out.find("Warning: " + mine_ + " was written for " +
		    earlier + ", an earlier user of its uid: it is not read as " +
		    me_ + "'s own defaults (\"qzprintconf-admin access " + Name() +
		    " --prune\" removes it)\n"), std::string::npos) << shown.out;
		const RunResult access = Admin({"access", Name()});
		EXPECT_NE(access.out.find(mine_ + " was written for " + earlier +
		    ", an earlier user of its uid (--prune removes it)\n"),
		    std::string::npos) << access.out;
		EXPECT_TRUE(Exists(mine_));
		EXPECT_NE(Admin({"access", Name(), "--prune"}).out.find("removed " +
		    mine_ + "\n"), std::string::npos);
		EXPECT_FALSE(Exists(mine_));
	}

	// Puts an empty file in place, whether the old one was pruned above or, for a user who is not
	// root, is still there.
	WriteFile(mine_, "");
	::chmod(mine_.c_str(), 0644);
	const RunResult empty = Job({"--json"});
	EXPECT_EQ(empty.err, "");
	EXPECT_NE(empty.out.find("\"state\": \"none\""), std::string::npos)
	    << empty.out;
	EXPECT_NE(Defaults({}).out.find("Defaults: none"), std::string::npos);
	EXPECT_EQ(Admin({"show", Name()}).err, "");
	// An empty file names no other user, so setting a key works here where the file of the earlier
	// user was refused.
	const RunResult first = Defaults({"Copies=3"});
	EXPECT_EQ(first.out, "Copies: (not set) -> 3\n") << first.err;
}

// Root sees and clears another user's defaults, and does not set them;
// any other user naming a user at all is refused.
class OtherUserDefaultsTest : public DefaultsTest {
protected:
	// A skip in SetUp() keeps the test body from running, so the tests can rely on root, on
	// setpriv and on a second user who is able to run the command.
	void SetUp() override
	{
		DefaultsTest::SetUp();
		if (::geteuid() != 0)
			GTEST_SKIP() << "needs root to run as another user";
		for (const char *pszPath : {"/usr/bin/setpriv", "/bin/setpriv"}) {
			if (::access(pszPath, X_OK) == 0)
				setpriv_ = pszPath;
		}
		if (setpriv_.empty())
			GTEST_SKIP() << "setpriv (util-linux) is not installed";
		const struct passwd *pOther = ::getpwnam("nobody");
		if (pOther == nullptr)
			GTEST_SKIP() << "no user nobody";
		// The name is copied out at once, since a later passwd lookup may overwrite the record
		// getpwnam points to.
		other_ = pOther->pw_name;
		// Must be set before the probe below, because AsOther() builds its --reuid and --regid
		// from it.
		nOther_ = pOther->pw_uid;
		// The user runs the build tree's admin command: it must be able
		// to reach it and the test printer.
		if (AsOther({"keys", Name()}).nStatus != 0)
			GTEST_SKIP() << other_ << " cannot reach the build tree "
			    "(a checkout where every user may enter its folders, "
			    "not under /root, runs this)";
	}
	// The test framework calls this after a skip too. The other user's file is removed before the
	// base class takes its own setup down.
	void TearDown() override
	{
		(void)::unlink(DefaultsPath(nOther_).c_str());
		DefaultsTest::TearDown();
	}
	RunResult AsOther(const std::vector<std::string> &args) const
	{
		const std::string id = std::to_string(nOther_);
		// The uid number serves as the group id too, and --clear-groups drops root's supplementary
		// groups, so that no access is left over from root. The "--" ends setpriv's own options;
		// what follows, flags included, goes to the admin command.
		std::vector<std::string> words{"--reuid=" + id, "--regid=" + id,
		    "--clear-groups", "--", QZ_TEST_ADMIN};
		words.insert(words.end(), args.begin(), args.end());
		return RunProgram(setpriv_, "setpriv", words);
	}

	std::string setpriv_, other_;
	uid_t nOther_ = 0;
};

TEST_F(OtherUserDefaultsTest, RootSeesAndClearsOnlyNonRootIsRefused)
{
	const std::string theirs = DefaultsPath(nOther_);
	// Run as the other user, so that the file is created with that user as its owner; the checks
	// on root's later rewrite depend on this.
	const RunResult own = AsOther({"defaults", Name(), "MediaType=Thick",
	    "Copies=4"});
	ASSERT_EQ(own.nStatus, 0) << own.err;
	struct stat info {};
	ASSERT_EQ(::lstat(theirs.c_str(), &info), 0);
	EXPECT_EQ(info.st_uid, nOther_) << "the user's own file";

	const std::string kRefused = "qzprintconf-admin: defaults: only root may "
	    "name a user (--user): each user sees and changes their own\n";
	struct Case {
		const char *pszName;
		std::vector<std::string> args;
		int nStatus;
		std::string err;
	};
	// The last case names the caller's own account and is refused all the same: it is the use of
	// --user that needs root, whoever is named.
	const Case kCases[] = {
		{"show another's", {"defaults", Name(), "--user", me_}, 2, kRefused},
		{"reset another's", {"defaults", Name(), "--user", me_, "--reset"}, 2,
		    kRefused},
		{"naming oneself", {"defaults", Name(), "--user", other_, "--reset"},
		    2, kRefused},
	};
	for (const Case &c : kCases) {
		const RunResult result = AsOther(c.args);
		EXPECT_EQ(result.nStatus, c.nStatus) << c.pszName;
		EXPECT_EQ(result.err, c.err) << c.pszName;
		EXPECT_EQ(result.out, "") << c.pszName;
		EXPECT_EQ(ReadFile(theirs), "[" + Name() + "]\n# user: " + other_ + "\nMediaType=Thick\n"
		    "Copies=4\n") << c.pszName;
	}

	const RunResult shown = Defaults({"--user", other_});
	EXPECT_EQ(shown.nStatus, 0) << shown.err;
	for (const std::string &line : {
		 "User: " + other_ + "\n",
		 "Defaults file: " + theirs + "\n",
		 "Defaults: MediaType=Thick Copies=4\n"s,
		 "  Copies=4 (defaults)\n"s,
	     })
		EXPECT_NE(shown.out.find(line), std::string::npos) << line << shown.out;
	// Root is refused as well when --user comes with a pair; showing and resetting are what it may
	// do for someone else.
	const RunResult set = Defaults({"--user", other_, "Copies=9"});
	EXPECT_EQ(set.nStatus, 2);
	EXPECT_EQ(set.err, "qzprintconf-admin: defaults: root may see or clear "
	    "another user's defaults (--user), not set them\n");
	const RunResult unknown = Defaults({"--user", "no-such-user-qz"});
	EXPECT_EQ(unknown.nStatus, 2);
	EXPECT_EQ(unknown.err, "qzprintconf-admin: no such user: "
	    "'no-such-user-qz'\n");

	const RunResult some = Defaults({"--user", other_, "--reset", "Copies"});
	EXPECT_EQ(some.nStatus, 0) << some.err;
	EXPECT_EQ(some.out, "Copies: 4 -> (not set)\n");
	EXPECT_EQ(ReadFile(theirs), "[" + Name() + "]\n# user: " + other_ + "\nMediaType=Thick\n");
	// Taking out one key rewrites the file, this time as root, so the owner must be carried over.
	// The mask 07777 drops the file type bits and leaves the mode to compare.
	ASSERT_EQ(::lstat(theirs.c_str(), &info), 0);
	EXPECT_EQ(info.st_uid, nOther_) << "rewritten by root, still theirs";
	EXPECT_EQ(info.st_mode & 07777, 0644u);
	// A job for that user shows that the rewritten file is still accepted, which ownership and
	// mode alone would not prove.
	EXPECT_EQ(Admin({"job", Name(), "--user", other_}).out.compare(0, 16,
	    "MediaType=Thick\n"), 0) << "still read as theirs";
	EXPECT_EQ(Defaults({"--user", other_, "--reset"}).nStatus, 0);
	EXPECT_FALSE(Exists(theirs));
}

// A hand edit left lines "check" finds wrong in a user's defaults: the
// user's --no-repair refuses with the findings; root's reset of a key
// rewrites the file clean (the lines go, and so does a value not
// permitted: the layer below gives it) and the file stays the user's, read
// as theirs; the same run again changes nothing.
TEST_F(OtherUserDefaultsTest, DriftIsRepairedKeepingTheOwnerOrRefused)
{
	const std::string theirs = DefaultsPath(nOther_);
	// Has the user create the file first, so that the write below lands in a file that user
	// already owns.
	ASSERT_EQ(AsOther({"defaults", Name(), "Copies=4"}).nStatus, 0);
	// In place, as an editor may write: the owner stays.
	WriteFile(theirs, "[" + Name() + "]\nMediaType=Bogus\nCopies=4\n"
	    "PageSize=Letter\nFoo=bar\nBrightness=40\n");
	const std::string kFindings[] = {
	    theirs + ":2: a value this key does not have: 'MediaType=Bogus'",
	    theirs + ":5: an unknown key: 'Foo=bar'",
	    theirs + ":6: Brightness: 40 is outside -15..15"};
	const auto stamp = Stamp(theirs);

	// Copies=5 would be accepted by itself; it is the three bad lines together with --no-repair
	// that make the run fail.
	const RunResult refused = AsOther({"defaults", Name(), "--no-repair",
	    "Copies=5"});
	EXPECT_EQ(refused.nStatus, 1);
	EXPECT_EQ(refused.err, kFindings[0] + "\n" + kFindings[1] + "\n" +
	    kFindings[2] + "\nqzprintconf-admin: cannot change the defaults of " +
	    other_ + ": " + theirs + ": 3 lines the tool cannot use as written; "
	    "without --no-repair, defaults rewrites it clean\n");
	EXPECT_EQ(Stamp(theirs), stamp) << "refused: nothing written";

	// The file does not hold Collate, so whatever the run reports comes from the repair and not
	// from the reset.
	const std::vector<std::string> reset{"--user", other_, "--reset",
	    "Collate"};
	const RunResult repaired = Defaults(reset);
	EXPECT_EQ(repaired.nStatus, 0) << repaired.err;
	// MediaType and Brightness are known keys, so losing their values counts as a change and is
	// listed as one. Foo is not a key and appears only among the repaired lines.
	EXPECT_EQ(repaired.out, "MediaType: Bogus -> (not set)\n"
	    "Brightness: 40 -> (not set)\nrepaired " + kFindings[0] +
	    "\nrepaired " + kFindings[1] + "\nrepaired " + kFindings[2] + "\n");
	// The rewrite also puts the keys in the command's order, PageSize before Copies, and adds the
	// "# user:" line that the hand edit had dropped.
	EXPECT_EQ(ReadFile(theirs), "[" + Name() + "]\n# user: " + other_ + "\nPageSize=Letter\n"
	    "Copies=4\n");
	struct stat info {};
	ASSERT_EQ(::lstat(theirs.c_str(), &info), 0);
	EXPECT_EQ(info.st_uid, nOther_) << "repaired by root, still theirs";
	EXPECT_NE(AsOther({"defaults", Name()}).out.find(
	    "Defaults: PageSize=Letter Copies=4\n"), std::string::npos)
	    << "read as theirs";

	const auto after = Stamp(theirs);
	// With the bad lines gone and Collate still not set, the same command has nothing left to do
	// and must not replace the file.
	const RunResult again = Defaults(reset);
	EXPECT_EQ(again.nStatus, 0) << again.err;
	EXPECT_EQ(again.out, "no change\n");
	EXPECT_EQ(Stamp(theirs), after) << "a run after the repair writes nothing";
}

} // namespace
} // namespace qztest
