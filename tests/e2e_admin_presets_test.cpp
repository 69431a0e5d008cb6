// qzprintconf-admin's presets: root's ("set PRINTER/PRESET", beside the
// settings file) and a user's own ("defaults PRINTER/PRESET", beside their
// own defaults), and where a preset a job picks sits among its layers.
#include "admin_fixture.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

using namespace std::string_literals;

// Gives an empty string for a uid without a passwd entry, which SetUp turns into a failure with a
// clear message. The name is copied out at once, since getpwuid may reuse its buffer on the next
// lookup.
std::string UserOf(uid_t nUid)
{
	const struct passwd *pUser = ::getpwuid(nUid);
	return pUser != nullptr ? pUser->pw_name : "";
}

class PresetsTest : public AdminTest {
protected:
	// The base SetUp has to come first: it puts its own capability file in place, and
	// kEveryRowFunc then overwrites it. The check on me_ is fatal, so a test body does not run
	// with an empty user name in its --user arguments and expected texts.
	void SetUp() override
	{
		AdminTest::SetUp();
		WriteFile(FuncPath(), kEveryRowFunc);
		me_ = UserOf(::geteuid());
		ASSERT_FALSE(me_.empty()) << "the test's user has no name";
	}

	// For a printer P and the preset draft this is qzP.draft.preset in the printer's own folder.
	std::string RootPreset(const std::string &preset) const
	{
		return InfDir() + "/qz" + Name() + "." + preset + ".preset";
	}
	// The preset's name is appended to the path of the user's own defaults, so both files lie in
	// the same folder and differ by the ending alone. That shared prefix is why some names, such
	// as qztmp in BadPresetNames, are refused.
	std::string MyPreset(const std::string &preset) const
	{
		return DefaultsPath(::geteuid()) + "." + preset;
	}
	// The options travel as one argument, the way a job carries them, and the JSON answer tells
	// for an option which layer it came from. Option builds the text to look for in it.
	RunResult Job(const std::string &user, const std::string &options) const
	{
		return Admin({"job", Name(), "--user", user, "--options", options,
		    "--json"});
	}
	// The value goes in raw, so the caller adds quotes for a word and leaves them off for a
	// number: Option("Copies", "3", "preset") ends in "value": 3, "from": "preset"}. Spacing and
	// order must match the command's output exactly, because the tests search for the text and do
	// not parse it.
	static std::string Option(const std::string &key, const std::string &value,
	    const std::string &from)
	{
		return "{\"key\": \"" + key + "\", \"value\": " + value +
		    ", \"from\": \"" + from + "\"}";
	}

	std::string me_;
};

// Root's preset: made with set's checks, changed, a key taken out, gone
// with its last key or with a bare --reset; its file has the settings
// file's owner, group and mode.
TEST_F(PresetsTest, RootsPresetSetChangedAndRemoved)
{
	const std::string path = RootPreset("draft");
	::chmod(RcPath().c_str(), 0640);
	// A new preset starts empty, without the built-in values, so the old value of both keys reads
	// (not set) and the file holds just these two keys.
	const RunResult set = Admin({"set", Name() + "/draft", "MediaType=Thin",
	    "copies=2"});
	ASSERT_EQ(set.nStatus, 0) << set.err;
	EXPECT_EQ(set.out, "MediaType: (not set) -> Thin\nCopies: (not set) -> 2\n");
	EXPECT_EQ(ReadFile(path), "[" + Name() + "]\nMediaType=Thin\nCopies=2\n");
	// The settings file was put at 0640 before the run, so a preset file made with a fixed 0644
	// would fail here.
	EXPECT_EQ(ModeOf(path), 0640u) << "the settings file's mode";

	// The same bad pair goes to the preset and to the printer, and status and message are compared
	// with each other. A change to set's wording then needs no change here, but a check that
	// differs between the two shows up.
	const RunResult refused = Admin({"set", Name() + "/draft", "Copies=0"});
	const RunResult asPrinter = Admin({"set", Name(), "Copies=0"});
	EXPECT_NE(refused.nStatus, 0);
	EXPECT_EQ(refused.nStatus, asPrinter.nStatus) << "checked as set checks";
	EXPECT_EQ(refused.err, asPrinter.err);
	EXPECT_EQ(ReadFile(path), "[" + Name() + "]\nMediaType=Thin\nCopies=2\n");

	// On a preset, --reset takes the key out, where on a printer it writes the built-in value
	// back. The key may be given as its option word, md.
	EXPECT_EQ(Admin({"set", Name() + "/draft", "--reset", "md"}).out,
	    "MediaType: Thin -> (not set)\n");
	EXPECT_EQ(ReadFile(path), "[" + Name() + "]\nCopies=2\n");
	// A bare --reset is allowed for a preset and means the whole of it; for a printer it is a
	// usage error, as ResetTakesKeysBackToTheirBuiltInValues shows.
	EXPECT_EQ(Admin({"set", Name() + "/draft", "--check", "--reset"}).out,
	    "would change Copies: 2 -> (not set)\n");
	EXPECT_TRUE(Exists(path)) << "--check writes nothing";
	const RunResult removed = Admin({"set", Name() + "/draft", "--reset"});
	EXPECT_EQ(removed.nStatus, 0) << removed.err;
	EXPECT_FALSE(Exists(path));
	EXPECT_NE(ReadFile(RcPath()).find("[" + Name() + "]"), std::string::npos)
	    << "the settings file stays";
}

// A user's preset: the own defaults' file kind, shown as they are.
TEST_F(PresetsTest, UsersPresetBesideTheirDefaults)
{
	const std::string path = MyPreset("mine");
	const RunResult set = Admin({"defaults", Name() + "/mine", "pt=Letter"});
	ASSERT_EQ(set.nStatus, 0) << set.err;
	// The option word pt is stored under its key, PageSize, and the comment line under the section
	// names the user the file belongs to.
	EXPECT_EQ(ReadFile(path), "[" + Name() + "]\n# user: " + me_ +
	    "\nPageSize=Letter\n");
	EXPECT_FALSE(Exists(DefaultsPath(::geteuid()))) << "own defaults untouched";
	const RunResult shown = Admin({"defaults", Name() + "/mine"});
	EXPECT_NE(shown.out.find("Preset mine: PageSize=Letter\n"),
	    std::string::npos) << shown.out;
	EXPECT_NE(shown.out.find("  PageSize=Letter (preset)\n"),
	    std::string::npos) << shown.out;
	// The searched text runs from the opening to the closing bracket of the list, so a second
	// preset in it would fail the test too.
	const RunResult listed = Admin({"show", Name(), "--json"});
	EXPECT_NE(listed.out.find("\"presets\": [{\"name\": \"mine\", \"scope\": "
	    "\"user\", \"user\": \"" + me_ + "\", \"path\": \"" + path +
	    "\", \"options\": {\"PageSize\": \"Letter\"}}]"), std::string::npos)
	    << listed.out;
	EXPECT_EQ(Admin({"defaults", Name() + "/mine", "--reset"}).nStatus, 0);
	EXPECT_FALSE(Exists(path));
}

// Each option from the highest layer that gives it: the job's items, the
// preset, the user's own defaults, the rcname file's choice, the printer.
TEST_F(PresetsTest, LayerOrder)
{
	// The layers give MediaType five different words: Recycled from the printer, Label from the
	// rcname file's choice, Plain from the defaults, Thin from the preset and Thick from the job.
	// The word alone therefore tells which layer won, and "from" must agree with it.
	WriteFile(RcPath(), SettingsText(Name(), {{"MediaType", "Recycled"}}));
	const std::string chosen = scratch_ / "mine.rc";
	WriteFile(chosen, SettingsText(Name(), {{"MediaType", "Label"}}));
	::chmod(chosen.c_str(), 0644);
	struct Case {
		const char *pszName;
		bool bPreset, bDefaults, bRcname;
		const char *pszItems;
		const char *pszValue, *pszFrom;
	};
	// The row "defaults over rcname" still names preset p although none was made: the missing
	// preset is left out, the job exits with 0, and Plain comes from the next layer down.
	const Case kCases[] = {
		{"job over preset", true, true, true, "md=Thick,preset=p", "Thick",
		    "job"},
		{"preset over defaults", true, true, true, "preset=p", "Thin",
		    "preset"},
		{"preset over rcname", true, false, true, "preset=p", "Thin",
		    "preset"},
		{"defaults over rcname", false, true, true, "preset=p", "Plain",
		    "defaults"},
		{"rcname over printer", false, false, true, "", "Label", "rcname"},
		{"printer alone", false, false, false, "", "Recycled", "printer"},
	};
	// The rows share one printer, so the files of the row before must go first. The results of
	// unlink are ignored because a file that was not there is the normal case.
	for (const Case &c : kCases) {
		(void)::unlink(RootPreset("p").c_str());
		(void)::unlink(DefaultsPath(::geteuid()).c_str());
		(void)::unlink(RcnamePath().c_str());
		if (c.bPreset) {
			ASSERT_EQ(Admin({"set", Name() + "/p", "md=Thin"}).nStatus, 0);
		}
		if (c.bDefaults) {
			ASSERT_EQ(Admin({"defaults", Name(), "md=Plain"}).nStatus, 0);
		}
		// Written after the two commands above, so that the path in it is the test's choice when
		// the job is asked about.
		if (c.bRcname)
			WriteFile(RcnamePath(), chosen);
		const RunResult job = Job(me_, c.pszItems);
		EXPECT_EQ(job.nStatus, 0) << c.pszName << ": " << job.err;
		// The s suffix makes the first quote a std::string; two plain character pointers could not
		// be added.
		EXPECT_NE(job.out.find(Option("MediaType", "\""s + c.pszValue + "\"",
		    c.pszFrom)), std::string::npos) << c.pszName << ": " << job.out;
	}
}

// A user's preset hides root's of the same name for that user alone.
TEST_F(PresetsTest, UsersPresetHidesRootsForThemOnly)
{
	// The entry may be overwritten by a later lookup, so it is used in the next line and not kept.
	const struct passwd *pOther = ::getpwnam("daemon");
	if (pOther == nullptr || pOther->pw_uid == ::geteuid())
		GTEST_SKIP() << "needs a user 'daemon' other than the test's";
	// Only root's preset gives Copies. If the two presets were merged instead of one hiding the
	// other, Copies 3 would turn up in this user's job.
	ASSERT_EQ(Admin({"set", Name() + "/p", "md=Thin", "copies=3"}).nStatus, 0);
	ASSERT_EQ(Admin({"defaults", Name() + "/p", "md=Thick"}).nStatus, 0);
	const RunResult mine = Job(me_, "preset=p");
	EXPECT_NE(mine.out.find(Option("MediaType", "\"Thick\"", "preset")),
	    std::string::npos) << mine.out;
	EXPECT_EQ(mine.out.find(Option("Copies", "3", "preset")), std::string::npos)
	    << "root's preset is not read under the user's: " << mine.out;
	EXPECT_NE(mine.out.find("\"preset\": {\"name\": \"p\", \"scope\": \"user\", "
	    "\"path\": \"" + MyPreset("p") + "\"}"), std::string::npos) << mine.out;
	// The other user has no preset p of their own, so the same option leads to root's file, with
	// the scope "printer".
	const RunResult other = Job("daemon", "preset=p");
	EXPECT_NE(other.out.find(Option("MediaType", "\"Thin\"", "preset")),
	    std::string::npos) << other.out;
	EXPECT_NE(other.out.find("\"preset\": {\"name\": \"p\", \"scope\": "
	    "\"printer\", \"path\": \"" + RootPreset("p") + "\"}"),
	    std::string::npos) << other.out;
	EXPECT_EQ(Admin({"defaults", Name() + "/p", "--reset"}).nStatus, 0);
}

// A preset the job names that is not there, or whose name is not one, is
// left out with why; the job prints without it, its other items kept.
TEST_F(PresetsTest, JobsPresetThatCannotBeRead)
{
	// Recycled is the printer's own value, so Thin in the output can only be the job's item, kept
	// although the preset beside it was dropped.
	WriteFile(RcPath(), SettingsText(Name(), {{"MediaType", "Recycled"}}));
	// The preset stands before and after the good item, so neither order may lose md=Thin. The
	// second row also has blanks and upper case in the item; its message quotes '9x' without the
	// blanks.
	const struct {
		const char *pszItems, *pszNote;
	} kCases[] = {
		{"preset=nope,md=Thin", "preset: no preset 'nope' for "},
		{"md=Thin, PRESET = 9x", "preset: preset name '9x' does not start "
		    "with a letter"},
		{"preset=,md=Thin", "preset: a preset name is empty"},
	};
	for (const auto &c : kCases) {
		const RunResult job = Admin({"job", Name(), "--options", c.pszItems});
		EXPECT_EQ(job.nStatus, 0) << c.pszItems;
		EXPECT_NE(job.err.find("left out of the job's options: "s + c.pszNote),
		    std::string::npos) << c.pszItems << ": " << job.err;
		// The 15 is the length of "MediaType=Thin" with its line end, so this is a test of how the
		// output begins.
		EXPECT_EQ(job.out.compare(0, 15, "MediaType=Thin\n"), 0) << job.out;
	}
	// Given twice, the last one counts.
	ASSERT_EQ(Admin({"set", Name() + "/b", "copies=4"}).nStatus, 0);
	const RunResult twice = Admin({"job", Name(), "--json", "--options",
	    "preset=nope,preset=b"});
	// An empty standard error shows that nope was not even complained about: the later item
	// replaced it before a preset was looked up.
	EXPECT_EQ(twice.err, "");
	EXPECT_NE(twice.out.find(Option("Copies", "4", "preset")),
	    std::string::npos) << twice.out;
}

// A name that is not a preset's is a usage error, said in one line.
TEST_F(PresetsTest, BadPresetNames)
{
	// The argument is split at its first slash, so "/a/b" yields the name a/b and the complaint is
	// about the second slash. 32 letters are one more than the longest name allowed, 31.
	const struct {
		std::string arg, message;
	} kCases[] = {
		{"/", "a preset name is empty"},
		{"/1st", "preset name '1st' does not start with a letter"},
		{"/a.b", "preset name 'a.b' holds '.': only letters, digits, \"_\" "
		    "and \"-\" may follow its first letter"},
		{"/a/b", "preset name 'a/b' holds '/': only letters, digits, \"_\" "
		    "and \"-\" may follow its first letter"},
		{"/" + std::string(32, 'a'), "preset name '" + std::string(32, 'a') +
		    "' is longer than 31 characters"},
		{"/qztmp", "preset name 'qztmp' is taken by the files beside users' "
		    "own defaults"},
	};
	for (const auto &c : kCases) {
		// Root's presets and users' presets must refuse the same names with the same words, so
		// both commands run on each name.
		for (const char *pszCommand : {"set", "defaults"}) {
			const RunResult run = Admin({pszCommand, Name() + c.arg, "md=Thin"});
			EXPECT_EQ(run.nStatus, 2) << pszCommand << c.arg;
			EXPECT_EQ(run.err, "qzprintconf-admin: " + c.message + "\n")
			    << pszCommand << c.arg;
		}
	}
	EXPECT_TRUE(Exists(InfDir())) << "the printer is not touched";
}

} // namespace
} // namespace qztest
