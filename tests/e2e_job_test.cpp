// qzprintconf-admin job: which settings file a print job reads, whatever the
// rcname file holds and whoever owns what it names; that nothing the
// capability file forbids is ever printed; and the job's own options
// (LPRng's -Z text).  Also what "show" says about it.
#include "admin_fixture.h"

#include <functional>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

using namespace std::string_literals;

using Values = std::map<std::string, std::string>;

// What a job prints: the settings file's lines without its header, the
// keys in `omitted` left out.
std::string JobLines(const Values &changes,
    const std::vector<std::string> &omitted = {})
{
	const std::string text = SettingsText("x", changes);
	std::string lines;
	std::size_t nStart = text.find('\n') + 1;
	while (nStart < text.size()) {
		const std::size_t nEnd = text.find('\n', nStart) + 1;
		const std::string line = text.substr(nStart, nEnd - nStart);
		bool bOmitted = false;
		for (const std::string &key : omitted)
			bOmitted = bOmitted || line.compare(0, key.size() + 1, key + "=") == 0;
		if (!bOmitted)
			lines += line;
		nStart = nEnd;
	}
	return lines;
}

std::string UserOf(uid_t nUid)
{
	const struct passwd *pUser = ::getpwuid(nUid);
	return pUser != nullptr ? pUser->pw_name : "";
}

// A user of this host other than the one running the test.
std::string OtherUser()
{
	for (const char *pszName : {"nobody", "daemon", "root"}) {
		const struct passwd *pUser = ::getpwnam(pszName);
		if (pUser != nullptr && pUser->pw_uid != ::geteuid())
			return pszName;
	}
	return "";
}

class JobTest : public AdminTest {
protected:
	void SetUp() override
	{
		AdminTest::SetUp();
		WriteFile(FuncPath(), kEveryRowFunc);
		me_ = UserOf(::geteuid());
		other_ = OtherUser();
		ASSERT_FALSE(me_.empty()) << "the test's user has no name";
		ASSERT_FALSE(other_.empty()) << "no second user on this host";
	}

	// A settings file of the test's own user, mode 0644.
	std::string MyFile(const std::string &name, const std::string &text) const
	{
		const std::string path = scratch_ / name;
		WriteFile(path, text);
		::chmod(path.c_str(), 0644);
		return path;
	}

	RunResult Job(const std::vector<std::string> &extra) const
	{
		std::vector<std::string> args{"job", Name()};
		args.insert(args.end(), extra.begin(), extra.end());
		RunOptions options;
		options.nTimeoutSeconds = 20;  // a job that blocks or never ends
		return RunProgram(bin_ + "/qzprintconf-admin", "qzprintconf-admin",
		    args, options);
	}

	std::string me_, other_;
};

// A user's choice of settings file (the rcname file naming it) reaches that
// user's jobs and nobody else's; whatever else the rcname file holds, every
// job reads the printer's own file, never blocks and never reads on
// without end.
TEST_F(JobTest, TheRcnameFileCountsOnlyForTheOwnerOfWhatItNames)
{
	const Values kMine{{"MediaType", "Label"}, {"Copies", "9"}};
	const std::string mine = MyFile("mine.rc", SettingsText(Name(), kMine));
	const std::string open = MyFile("open.rc", SettingsText(Name(), kMine));
	::chmod(open.c_str(), 0666);
	const std::string group = MyFile("group.rc", SettingsText(Name(), kMine));
	::chmod(group.c_str(), 0664);
	const std::string link = scratch_ / "link.rc";
	ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
	const std::string fifo = scratch_ / "fifo";
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
	const std::string text = MyFile("text", "root:x:0:0:root:/root:/bin/sh\n");
	const std::string sparse = MyFile("sparse.rc", "");
	ASSERT_EQ(::truncate(sparse.c_str(), 1L << 40), 0);
	const std::string rcname = RcnamePath();
	const auto Names = [&](const std::string &path) {
		return [&rcname, path] { WriteFile(rcname, path); };
	};
	const std::string own = JobLines({});
	const std::string chosen = JobLines(kMine);

	struct Case {
		const char *pszName;
		std::function<void()> prepare;
		std::vector<std::string> args;
		const char *pszReason;
		std::string out;
	};
	const Case kCases[] = {
		{"no rcname file", [] {}, {"--user", me_}, "no_rcname", own},
		{"the printer's own file", Names(RcPath()), {"--user", other_},
		    "names_own", own},
		{"the job user's own file", Names(mine), {"--user", me_},
		    "user_file", chosen},
		{"another user's file", Names(mine), {"--user", other_},
		    "other_owner", own},
		{"job user not given", Names(mine), {}, "no_user", own},
		{"job user unknown here", Names(mine), {"--user", "no-such-user-qz"},
		    "no_user", own},
		{"writable by others", Names(open), {"--user", me_},
		    "writable_by_others", own},
		{"writable by the group", Names(group), {"--user", me_},
		    "writable_by_others", own},
		{"not a settings file", Names(text), {"--user", me_}, "not_settings",
		    own},
		{"a FIFO", Names(fifo), {"--user", me_}, "cannot_open", own},
		{"a folder", Names(scratch_.Path()), {"--user", me_}, "cannot_open",
		    own},
		{"a link", Names(link), {"--user", me_}, "cannot_open", own},
		{"a missing file", Names(scratch_ / "none"), {"--user", me_},
		    "cannot_open", own},
		// Regular, the reader's own, reports size 0 and never ends; and it
		// is the kernel's, not a stored file: it counts as absent.
		{"a file of /proc", Names("/proc/self/pagemap"), {"--user", me_},
		    "cannot_open", own},
		{"a terabyte of nothing", Names(sparse), {"--user", me_}, "too_large",
		    own},
		{"text starting with -", Names("-M5;system('touch " + (scratch_ /
		    "ran") + "')"), {"--user", me_}, "rcname_unusable", own},
		{"raw text", Names("@PJL ENTER LANGUAGE\n" + mine), {"--user", me_},
		    "rcname_unusable", own},
		{"empty", Names(""), {"--user", me_}, "rcname_unusable", own},
		{"a relative path", Names("mine.rc"), {"--user", me_},
		    "rcname_unusable", own},
		{"the rcname file is a link", [&] {
			ASSERT_EQ(::symlink(mine.c_str(), rcname.c_str()), 0);
		    }, {"--user", me_}, "rcname_unusable", own},
		{"the rcname file is a FIFO", [&] {
			ASSERT_EQ(::mkfifo(rcname.c_str(), 0666), 0);
		    }, {"--user", me_}, "rcname_unusable", own},
		{"the rcname file is a folder", [&] { MakeDirs(rcname + "/x"); },
		    {"--user", me_}, "rcname_unusable", own},
	};
	for (const Case &c : kCases) {
		RemoveTree(rcname);
		c.prepare();
		const RunResult plain = Job(c.args);
		EXPECT_FALSE(plain.bTimedOut) << c.pszName;
		EXPECT_EQ(plain.nStatus, 0) << c.pszName << ": " << plain.err;
		EXPECT_EQ(plain.out, c.out) << c.pszName;
		std::vector<std::string> json = c.args;
		json.push_back("--json");
		const RunResult described = Job(json);
		EXPECT_NE(described.out.find(std::string("\"reason\": \"") +
		    c.pszReason + "\""), std::string::npos)
		    << c.pszName << ": " << described.out;
		const bool bUser = std::string(c.pszReason) == "user_file";
		EXPECT_NE(described.out.find(std::string("\"source\": \"") +
		    (bUser ? "user" : "own") + "\", "), std::string::npos) << c.pszName;
		EXPECT_NE(described.out.find("\"settings_file\": \"" +
		    (bUser ? mine : RcPath()) + "\""), std::string::npos) << c.pszName;
	}
	EXPECT_FALSE(Exists(scratch_ / "ran")) << "rcname text ran as code";
}

// Only the job user's own file that is refused is mentioned in the
// queue's log; another user's choice is none of this job's business.
TEST_F(JobTest, ARefusedFileOfTheJobsUserIsSaid)
{
	const std::string open = MyFile("open.rc", SettingsText(Name(), {}));
	::chmod(open.c_str(), 0666);
	WriteFile(RcnamePath(), open);
	const RunResult mine = Job({"--user", me_});
	EXPECT_EQ(mine.err, "qzprintconf-admin: job: using the printer's own "
	    "settings file: the rcname file names " + open + ", which others "
	    "than its owner " + me_ + " can write\n");
	const RunResult others = Job({"--user", other_});
	EXPECT_EQ(others.err, "");
}

// A value the capability file forbids is never printed: the chosen file's
// value falls back to the printer's own, and when that fails too the
// option is left out; each is said on standard error and in the JSON.
TEST_F(JobTest, ForbiddenValuesFallBackOrAreLeftOut)
{
	WriteFile(RcPath(), SettingsText(Name(), {{"MediaType", "Glossy"},
	    {"PageSize", "Letter"}}));
	const std::string hostile = MyFile("hostile.rc", SettingsText(Name(), {
	    {"MediaType", "Thicker"},      // a value word, not permitted
	    {"PageSize", "\x1b%-12345X"},  // not a value word
	    {"Copies", "32767"},           // outside 1..999
	    {"Brightness", "-16"},         // outside -15..15
	    {"Contrast", "70000"},         // 16 bits: 4464, outside
	    {"InputSlot", "MPTray"},       // fine: taken
	}));
	WriteFile(RcnamePath(), hostile);
	const RunResult plain = Job({"--user", me_});
	EXPECT_EQ(plain.nStatus, 0) << plain.err;
	EXPECT_EQ(plain.out, JobLines({{"PageSize", "Letter"},
	    {"InputSlot", "MPTray"}}, {"MediaType"}));
	const std::string head = "qzprintconf-admin: job: left out of ";
	EXPECT_EQ(plain.err,
	    head + hostile + ": MediaType: 'Thicker' is not permitted; permitted: "
	    "Plain Thin Thick Recycled Label\n" +
	    head + RcPath() + ": MediaType: 'Glossy' is not permitted; permitted: "
	    "Plain Thin Thick Recycled Label\n" +
	    head + hostile + ": PageSize: missing, or not one of its value words\n" +
	    head + hostile + ": Copies: 32767 is outside 1..999\n" +
	    head + hostile + ": Brightness: -16 is outside -15..15\n" +
	    head + hostile + ": Contrast: 4464 is outside -15..15\n");
	const RunResult json = Job({"--user", me_, "--json"});
	for (const std::string &part : {
		 "\"key\": \"MediaType\", \"value\": \"Thicker\""s,
		 "{\"from\": \"printer\", \"file\": \"" + RcPath() + "\", \"key\": "
		 "\"MediaType\", \"value\": \"Glossy\", \"why\": \"MediaType: "
		 "'Glossy' is not permitted; permitted: Plain Thin Thick Recycled "
		 "Label\"}",
		 "\"key\": \"PageSize\", \"value\": null"s,
		 "\"key\": \"Copies\", \"value\": 32767, \"why\": "s,
		 "{\"key\": \"Copies\", \"value\": 1, \"from\": \"printer\"}"s,
		 "{\"key\": \"InputSlot\", \"value\": \"MPTray\", \"from\": "
		 "\"rcname\"}"s,
	     })
		EXPECT_NE(json.out.find(part), std::string::npos) << part;
	EXPECT_EQ(json.out.find("\"key\": \"MediaType\", \"value\": \"Plain\""),
	    std::string::npos) << "MediaType printed: " << json.out;
	EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
}

// LPRng's -Z text: items by key name or option word, checked as the
// tool's pairs are; a refused item is left out and said, the job prints.
TEST_F(JobTest, TheJobsOwnOptions)
{
	const std::string kMedia = "permitted: Plain Thin Thick Recycled Label";
	struct Case {
		const char *pszOptions;
		Values printed;   // over the printer's own settings
		std::string err;  // what follows "left out of the job's options: "
	};
	const Case kCases[] = {
		{"MediaType=Thick,Copies=2", {{"MediaType", "Thick"}, {"Copies", "2"}},
		    ""},
		{"md=Thin,copies=3,pt=A5", {{"MediaType", "Thin"}, {"Copies", "3"},
		    {"PageSize", "A5"}}, ""},
		{"md=Thin,MediaType=Label,md=Thick", {{"MediaType", "Thick"}}, ""},
		{",,md=Thin,,", {{"MediaType", "Thin"}}, ""},
		{"", {}, ""},
		{"copies=+05", {{"Copies", "5"}}, ""},
		{"md=Thin,md=Thicker", {{"MediaType", "Thin"}},
		    "MediaType: 'Thicker' is not permitted; " + kMedia},
		{"md=thik", {}, "MediaType: 'thik' is not permitted; " + kMedia},
		{"landscape=yes,md=Thin", {{"MediaType", "Thin"}},
		    "unknown key: 'landscape'"},
		{"Language=canada", {}, "Language cannot be set"},
		{"copies=1000", {}, "Copies: 1000 is outside 1..999"},
		{"copies=2=3", {}, "Copies: '2=3' is not a number"},
		{"copies=", {}, "Copies: '' is not a number"},
		{"md==Thin", {}, "MediaType: '=Thin' is not permitted; " + kMedia},
		{"=", {}, "unknown key: ''"},
		{"=Thin", {}, "unknown key: ''"},
		{"md", {}, "expected KEY=VALUE: 'md'"},
		{"md=\x1b%-12345X", {}, "MediaType: '\\x1b%-12345X' is not "
		    "permitted; " + kMedia},
		// As people type them: spaces around items, keys and values, keys
		// and words in any case, yes and no for ON and OFF.
		{"md=Thick, copies=2", {{"MediaType", "Thick"}, {"Copies", "2"}}, ""},
		{" MediaType = Thick ", {{"MediaType", "Thick"}}, ""},
		{"\tmd=thin\t,\t, COPIES = 3", {{"MediaType", "Thin"},
		    {"Copies", "3"}}, ""},
		{"MEDIATYPE=label,-PT=letter", {{"MediaType", "Label"},
		    {"PageSize", "Letter"}}, ""},
		{"collate=yes,QZGray=TRUE,qzreverse=On", {{"Collate", "ON"},
		    {"QZGray", "ON"}, {"QZReverse", "ON"}}, ""},
		{"Collate=yes,Collate=false", {}, ""},
		{"qzimproveoutput=qzlesspapercurl", {{"QZImproveOutput",
		    "QZLessPaperCurl"}}, ""},
		{"QZImproveOutput=no", {}, "QZImproveOutput: 'no' is not permitted; "
		    "permitted: OFF QZLessPaperCurl"},
		{"md=thicker", {}, "MediaType: 'Thicker' is not permitted; " + kMedia},
		{"md=Thick Paper", {}, "MediaType: 'Thick Paper' is not permitted; " +
		    kMedia},
		{"copies = 2 3", {}, "Copies: '2 3' is not a number"},
		{" land scape = yes ", {}, "unknown key: 'land scape'"},
	};
	for (const Case &c : kCases) {
		const RunResult result = Job({"--options", c.pszOptions});
		EXPECT_EQ(result.nStatus, 0) << c.pszOptions;
		EXPECT_EQ(result.out, JobLines(c.printed)) << c.pszOptions;
		EXPECT_EQ(result.err, c.err.empty() ? "" : "qzprintconf-admin: job: "
		    "left out of the job's options: " + c.err + "\n") << c.pszOptions;
	}
	const RunResult json = Job({"--options", "md=Thick,landscape=yes",
	    "--json"});
	EXPECT_NE(json.out.find("{\"key\": \"MediaType\", \"value\": \"Thick\", "
	    "\"from\": \"job\"}"), std::string::npos) << json.out;
	EXPECT_NE(json.out.find("\"dropped\": [{\"from\": \"job\", \"item\": "
	    "\"landscape=yes\", \"why\": \"unknown key: 'landscape'\"}]"),
	    std::string::npos) << json.out;
}

// The job's options go over the settings file it reads, and are checked
// against the capability file like every other value.
TEST_F(JobTest, JobOptionsGoOverTheUsersFile)
{
	const std::string mine = MyFile("mine.rc", SettingsText(Name(),
	    {{"MediaType", "Label"}, {"Copies", "9"}, {"PageSize", "Legal"}}));
	WriteFile(RcnamePath(), mine);
	const RunResult result = Job({"--user", me_, "--options",
	    "Copies=2,md=Thick"});
	EXPECT_EQ(result.out, JobLines({{"MediaType", "Thick"}, {"Copies", "2"},
	    {"PageSize", "Legal"}}));
	EXPECT_EQ(result.err, "");
}

TEST_F(JobTest, ItsMisuseAndTheFilesItCannotDoWithout)
{
	struct Case {
		std::vector<std::string> args;
		int nStatus;
		std::string errStart;
	};
	const std::string kUsage = "usage: qzprintconf-admin job PRINTER [--user "
	    "NAME] [--options LIST] [--json] [--filter-user NAME]\n";
	const Case kCases[] = {
		{{"job"}, 2, "qzprintconf-admin: job: a printer name is missing\n" +
		    kUsage},
		{{"job", Name(), "--user"}, 2, "qzprintconf-admin: job: --user "
		    "needs a value\n" + kUsage},
		{{"job", Name(), "--options"}, 2, "qzprintconf-admin: job: "
		    "--options needs a value\n" + kUsage},
		{{"job", Name(), "--check"}, 2, "qzprintconf-admin: job: unknown "
		    "flag '--check'\n" + kUsage},
		{{"job", "../x"}, 2, "qzprintconf-admin: invalid printer name: "},
		{{"job", Name() + "none"}, 3, "qzprintconf-admin: no such printer: " +
		    Name() + "none"},
	};
	for (const Case &c : kCases) {
		const RunResult result = RunProgram(bin_ + "/qzprintconf-admin",
		    "qzprintconf-admin", c.args);
		EXPECT_EQ(result.nStatus, c.nStatus) << c.args.back();
		EXPECT_EQ(result.err.compare(0, c.errStart.size(), c.errStart), 0)
		    << c.args.back() << ": " << result.err;
		EXPECT_EQ(result.out, "") << c.args.back();
	}
	// Without its capability file the printer's jobs cannot be told what
	// they may print: the job is not printed.
	RemoveTree(FuncPath());
	const RunResult noFunc = Job({});
	EXPECT_EQ(noFunc.nStatus, 1);
	EXPECT_EQ(noFunc.out, "");
	EXPECT_EQ(noFunc.err.compare(0, 7 + FuncPath().size(), "Error: " + FuncPath()),
	    0) << noFunc.err;
	WriteFile(FuncPath(), kEveryRowFunc);

	// A user and options that look like flags are taken as they are.
	const RunResult odd = Job({"--user", "--json", "--options", "--json"});
	EXPECT_EQ(odd.nStatus, 0) << odd.err;
	EXPECT_EQ(odd.out, JobLines({}));
}

// "show" states the rule: what every job reads, and whose jobs read the
// file the rcname file names.
TEST_F(JobTest, ShowSaysWhoseJobsReadWhat)
{
	const std::string mine = MyFile("mine.rc", SettingsText(Name(), {}));
	WriteFile(RcnamePath(), mine);
	const RunResult shown = Admin({"show", Name()});
	ASSERT_EQ(shown.nStatus, 0) << shown.err;
	for (const std::string &line : {
		 "Queue reads: " + RcPath() + " for every job but " + me_ +
		 "'s, which read " + mine + "\n",
		 "Rcname file: names " + mine + ", owned by " + me_ + ": only " +
		 me_ + "'s jobs read it\n",
		 "Warning: " + me_ + "'s jobs read " + mine + ", not the printer's "
		 "own settings file\n",
	     })
		EXPECT_NE(shown.out.find(line), std::string::npos) << line << shown.out;
	const RunResult json = Admin({"show", Name(), "--json"});
	EXPECT_NE(json.out.find("\"queue_settings_file\": \"" + RcPath() + "\""),
	    std::string::npos);
	EXPECT_NE(json.out.find("\"rcname\": {\"names\": \"" + mine + "\", "
	    "\"owner\": \"" + me_ + "\", \"read_by\": \"" + me_ + "\", "
	    "\"reason\": \"user_file\""), std::string::npos) << json.out;

	::chmod(mine.c_str(), 0666);
	const RunResult open = Admin({"show", Name(), "--json"});
	EXPECT_NE(open.out.find("\"read_by\": null, \"reason\": "
	    "\"writable_by_others\""), std::string::npos) << open.out;
	const RunResult openPlain = Admin({"show", Name()});
	EXPECT_NE(openPlain.out.find("Rcname file: no job reads what it names: "
	    "the rcname file names " + mine + ", which others than its owner " +
	    me_ + " can write\n"), std::string::npos) << openPlain.out;
	EXPECT_EQ(openPlain.out.find("Warning: " + me_), std::string::npos);

	WriteFile(RcnamePath(), RcPath());
	EXPECT_NE(Admin({"show", Name()}).out.find("Rcname file: names the "
	    "printer's own settings file\n"), std::string::npos);
	RemoveTree(RcnamePath());
	EXPECT_NE(Admin({"show", Name()}).out.find("Rcname file: none\n"),
	    std::string::npos);
}

// What show prints of a named path is the whole path, every byte a
// terminal could act on escaped: a cut path may read as another one.
TEST_F(JobTest, ShowNamesAPathWholeAndInert)
{
	std::string padded = scratch_.Path();
	while (padded.size() < 400)
		padded += "/.";
	(void)MyFile("mine.rc", SettingsText(Name(), {}));
	WriteFile(RcnamePath(), padded + "/mine.rc");
	const RunResult whole = Admin({"show", Name()});
	EXPECT_NE(whole.out.find("Rcname file: names " + padded + "/mine.rc,"),
	    std::string::npos) << whole.out;

	// A C1 control (CSI) and a right-to-left override in the name.
	WriteFile(RcnamePath(), scratch_ / "a\xc2\x9b" "2J\xe2\x80\xae" "cr.rc");
	const RunResult json = Admin({"show", Name(), "--json"});
	EXPECT_NE(json.out.find("a\\u009b2J\\u202ecr.rc"), std::string::npos)
	    << json.out;
	EXPECT_EQ(json.out.find("\xc2\x9b"), std::string::npos);
	const RunResult plain = Admin({"show", Name()});
	EXPECT_NE(plain.out.find("a\\xc2\\x9b2J\\xe2\\x80\\xaecr.rc"),
	    std::string::npos) << plain.out;
}

} // namespace
} // namespace qztest
