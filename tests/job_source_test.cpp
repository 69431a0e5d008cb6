// What a printer's jobs read, with user names and in words: the user's
// own defaults and the rcname rule's file for a job of a given user, for
// the jobs of whoever owns the named file, and why, as people read it.
#include "job_source.h"
#include "loaded_printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <pwd.h>
#include <unistd.h>

namespace qztest {
namespace {

using qz::DefaultsState;
using qz::QueueReason;

// For the tests that need a loaded printer and real files with owners and modes. The tests of the
// texts further down do without it and fill a qz::JobSource by hand.
class JobSourceTest : public LoadedPrinterTest {};

// A uid that is no user of this host.
uid_t NoUserUid()
{
	// The start is arbitrary: the loop climbs until getpwuid() finds no entry.
	uid_t nUid = 4242;
	while (::getpwuid(nUid) != nullptr)
		++nUid;
	return nUid;
}

TEST_F(JobSourceTest, ChooseJobSource)
{
	const std::string mine = MyFile("mine.rc", DefaultSettings(Name()));
	const std::string defaults = DefaultsPath(::geteuid());
	const auto MyDefaults = [&](const std::string &text, mode_t nMode) {
		// Returns the preparation instead of running it, so the file appears when its case is
		// reached. The text and the mode are captured by value because they are parameters of the
		// outer call and gone by then. A failed ASSERT in here leaves the lambda, not the test.
		return [&, text, nMode] {
			WriteFile(defaults, text);
			// The mode is set after the write, so the umask has no say in it.
			ASSERT_EQ(::chmod(defaults.c_str(), nMode), 0);
		};
	};
	const std::string section = "[" + Name() + "]\n";
	// The filter's user other_ reaches the defaults folder, but not the
	// scratch folder (mkdtemp's 0700) that holds the file the rcname file
	// names.
	qz::FilterUser myReader(me_.c_str()), otherReader(other_.c_str());

	// One job's user and reader, and what ChooseJobSource() should find for them. The fields from
	// bUser on are expectations.
	struct Case {
		const char *pszName;
		std::function<void()> prepare;  // beside the rcname file naming mine
		std::string user;
		qz::FilterUser *pReader;
		bool bUser;
		QueueReason reason;
		bool bNoSuchUser;
		DefaultsState defaults;
		std::string defaultsPath;
		std::string filterUser;
	};
	// The rcname file names a file of the test's own user in every case, so the reason depends on
	// the job's user and on the reader. The two files are judged separately: with mode 0646 the
	// defaults are refused as writable by others, yet the named file is still used. With other_ as
	// the filter's user, the defaults fail by their mode 0600 and the named file by its folder. A
	// missing defaults file still has its path reported, but a job without a known user has no
	// such path.
	const Case kCases[] = {
		{"no user given", [] {}, "", nullptr, false, QueueReason::kNoUser,
		    false, DefaultsState::kNone, "", ""},
		{"no user given, its defaults not looked at",
		    MyDefaults(section + "MediaType=Label\n", 0644), "", nullptr,
		    false, QueueReason::kNoUser, false, DefaultsState::kNone, "", ""},
		{"no such user", [] {}, "no-such-user-qz", nullptr, false,
		    QueueReason::kNoUser, true, DefaultsState::kNone, "", ""},
		{"the user, without defaults", [] {}, me_, nullptr, true,
		    QueueReason::kUserFile, false, DefaultsState::kNone, defaults, ""},
		{"the user, with defaults", MyDefaults(section + "MediaType=Label\n",
		    0644), me_, nullptr, true, QueueReason::kUserFile, false,
		    DefaultsState::kRead, defaults, ""},
		{"the user, defaults others can write",
		    MyDefaults(section + "MediaType=Label\n", 0646), me_, nullptr,
		    true, QueueReason::kUserFile, false, DefaultsState::kWritable,
		    defaults, ""},
		{"the user, defaults the filter's user cannot read",
		    MyDefaults(section + "MediaType=Label\n", 0600), me_,
		    &otherReader, true, QueueReason::kCannotOpen, false,
		    DefaultsState::kFilterCannot, defaults, other_},
		{"the user, judged as the filter's user", [] {}, me_, &myReader, true,
		    QueueReason::kUserFile, false, DefaultsState::kNone, defaults,
		    me_},
		{"another user", [] {}, other_, nullptr, true,
		    QueueReason::kOtherOwner, false, DefaultsState::kNone,
		    DefaultsPath(nOther_), ""},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszName);
		(void)::unlink(defaults.c_str());
		// Comes before prepare(), which adds the defaults file that the line above has just
		// removed.
		Names(mine);
		c.prepare();
		qz::JobSource source;
		qz::ChooseJobSource(place_, g_RcInfo, c.user, c.pReader, &source);
		EXPECT_EQ(source.user, c.user);
		EXPECT_EQ(source.printer, Name());
		EXPECT_EQ(source.bUser, c.bUser);
		if (c.bUser) {
			// The uid is compared just for a known user.
			EXPECT_EQ(source.nUid, c.user == me_ ? ::geteuid() : nOther_);
		}
		EXPECT_STREQ(qz::ReasonCode(source.choice.reason),
		    qz::ReasonCode(c.reason));
		EXPECT_EQ(source.choice.bNoSuchUser, c.bNoSuchUser);
		EXPECT_STREQ(qz::DefaultsCode(source.defaults.state),
		    qz::DefaultsCode(c.defaults));
		EXPECT_EQ(source.defaults.szPath, c.defaultsPath);
		EXPECT_EQ(source.filterUser, c.filterUser);
		// Only a read defaults file sets anything, and then only its key.
		for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow)
			EXPECT_EQ(source.defaults.abSet[nRow],
			    c.defaults == DefaultsState::kRead && nRow == 0) << nRow;
	}
	(void)::unlink(defaults.c_str());
}

// For the jobs of whoever owns what the rcname file names: that owner's
// name, once the file was opened, and whether those jobs read it.
TEST_F(JobSourceTest, ChooseForNamedOwner)
{
	const std::string mine = MyFile("mine.rc", DefaultSettings(Name()));
	// Mode 0646 gives others the write bit, which is enough to refuse the file even when its owner
	// is the job's user.
	const std::string open = MyFile("open.rc", DefaultSettings(Name()), 0646);
	const std::string closed = MyFile("closed.rc", DefaultSettings(Name()),
	    0600);
	qz::FilterUser otherReader(other_.c_str());
	// What the rcname file names and the reader, then the expected reason and owner's name.
	struct Case {
		const char *pszName;
		std::string rcname;  // "": none
		qz::FilterUser *pReader;
		QueueReason reason;
		std::string user;
	};
	// The owner's name is also expected where the file is refused, as with the writable one. It
	// stays empty when there is no file to open or when the path is the printer's own.
	const Case kCases[] = {
		{"no rcname file", "", nullptr, QueueReason::kNoRcname, ""},
		{"the printer's own file", RcPath(), nullptr,
		    QueueReason::kNamesOwn, ""},
		{"a missing file", "/nonexistent/qz.rc", nullptr,
		    QueueReason::kCannotOpen, ""},
		{"its owner's own file", mine, nullptr,
		    QueueReason::kUserFile, me_},
		{"writable by others", open, nullptr, QueueReason::kWritable,
		    me_},
		{"the filter's user cannot read it", closed, &otherReader,
		    QueueReason::kCannotOpen, me_},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszName);
		(void)::unlink(RcnamePath().c_str());
		// The previous record is deleted above, so an empty path means that there is no rcname
		// file.
		if (!c.rcname.empty())
			Names(c.rcname);
		qz::JobSource source;
		qz::ChooseForNamedOwner(place_, g_RcInfo, c.pReader, &source);
		EXPECT_STREQ(qz::ReasonCode(source.choice.reason),
		    qz::ReasonCode(c.reason));
		EXPECT_EQ(source.user, c.user);
		EXPECT_EQ(source.printer, Name());
		// Without a reader, no filter user is reported.
		EXPECT_EQ(source.filterUser, c.pReader != nullptr ? other_ : "");
		// The defaults are not looked up here, even when the owner's name is known.
		EXPECT_STREQ(qz::DefaultsCode(source.defaults.state), "none");
	}
}

// What a user's own defaults file is, in words, from the facts alone.
TEST(JobSourceText, DefaultsText)
{
	const uid_t nNoUser = NoUserUid();
	// Expected after four kinds of finding: a link, something that is no regular file, another
	// owner, and a second name by hard link. The remaining cases end without it. P1 in the command
	// is the printer set in the loop.
	const std::string remedy = ": someone else put it there, and root's "
	    "\"qzprintconf-admin access P1\" clears it";
	// The facts copied into qz::OwnDefaults, and the sentence they should give. An nOwner of 0 is
	// written as root.
	struct Case {
		const char *pszName;
		DefaultsState state;
		const char *pszPath;
		uid_t nOwner;
		const char *pszSection;
		qz::Failure cause;
		std::string text;
	};
	// Bytes that could upset a terminal are written as text, so a newline becomes \x0a and an
	// escape character \x1b, in the section name as well as in the path. An open that fails with
	// ELOOP is described as a link and gets the remedy, while ENOENT gets the system's own words
	// and no remedy. An owner without an account appears as a number.
	const Case kCases[] = {
		{"no file", DefaultsState::kNone, "/d/P1.100", 0, "", {}, "none"},
		{"read", DefaultsState::kRead, "/d/P1.100", 0, "", {}, "/d/P1.100"},
		{"a path written whole and inert", DefaultsState::kRead,
		    "/d/P1\n\x1b[2J.100", 0, "", {}, "/d/P1\\x0a\\x1b[2J.100"},
		{"missing meanwhile", DefaultsState::kCannotOpen, "/d/P1.100", 0, "",
		    {"open", ENOENT}, "/d/P1.100, which cannot be read: " +
		    std::string(std::strerror(ENOENT))},
		{"a link: a takeover", DefaultsState::kCannotOpen, "/d/P1.100", 0, "",
		    {"open", ELOOP}, "/d/P1.100, which cannot be read: a symbolic "
		    "link, which is not followed" + remedy},
		{"not a regular file: a takeover", DefaultsState::kCannotOpen,
		    "/d/P1.100", 0, "", {qz::kCallTypeCheck, EINVAL},
		    "/d/P1.100, which cannot be read: not a regular file" + remedy},
		{"another owner", DefaultsState::kOtherOwner, "/d/P1.100", 0, "", {},
		    "/d/P1.100, which belongs to root, not to alice" + remedy},
		{"an owner who is no user", DefaultsState::kOtherOwner, "/d/P1.100",
		    nNoUser, "", {}, "/d/P1.100, which belongs to " +
		    std::to_string(nNoUser) + ", not to alice" + remedy},
		{"another name", DefaultsState::kOtherNames, "/d/P1.100", 0, "", {},
		    "/d/P1.100, which has another name (a hard link)" + remedy},
		{"writable", DefaultsState::kWritable, "/d/P1.100", 0, "", {},
		    "/d/P1.100, which others than its owner can write"},
		{"too large", DefaultsState::kTooLarge, "/d/P1.100", 0, "", {},
		    "/d/P1.100, which is larger than a defaults file can be (64 KiB)"},
		{"not settings", DefaultsState::kNotSettings, "/d/P1.100", 0, "", {},
		    "/d/P1.100, which is not a settings file"},
		{"another printer", DefaultsState::kOtherPrinter, "/d/P1.100", 0,
		    "P2\x1b", {}, "/d/P1.100, whose section is [P2\\x1b], not [P1]"},
		{"the filter's user", DefaultsState::kFilterCannot, "/d/P1.100", 0,
		    "", {}, "/d/P1.100, which the print filter's user lp cannot read"},
	};
	for (const Case &c : kCases) {
		// A fresh object for each case, so no fact is carried over from the one before.
		qz::JobSource source;
		source.printer = "P1";
		source.user = "alice";
		source.filterUser = "lp";
		qz::OwnDefaults &defaults = source.defaults;
		defaults.state = c.state;
		// Copies without a length check, so the path of a new case has to fit into szPath.
		std::strcpy(defaults.szPath, c.pszPath);
		defaults.nOwner = c.nOwner;
		std::strcpy(defaults.szSection, c.pszSection);
		defaults.cause = c.cause;
		EXPECT_EQ(qz::DefaultsText(source), c.text) << c.pszName;
	}
}

// Why the jobs read what they read, in words, from the facts alone.
TEST(JobSourceText, ReasonText)
{
	const uid_t nNoUser = NoUserUid();
	// Start of the sentence in those cases that name /h/a.rc.
	const std::string named = "the rcname file names /h/a.rc";
	// The facts copied into qz::QueueChoice, and the sentence they should give. bOwnerKnown is
	// true in the cases where the named file's owner has been found, and nOwner counts just then.
	struct Case {
		const char *pszName;
		QueueReason reason;
		const char *pszNamed;
		bool bOwnerKnown;
		uid_t nOwner;
		bool bNoSuchUser;
		const char *pszSection;
		qz::Failure cause;
		std::string text;
	};
	// One reason can give different sentences: kNoUser says either that the user is not given or,
	// with bNoSuchUser set, that there is no user alice. For kRcnameUnusable and kCannotOpen the
	// end of the sentence comes from the cause, and a failed filter check names the user lp. A
	// link at the rcname file is described as it is for the defaults, but without the remedy. The
	// last case cannot start with the common text above, because its path holds control characters
	// that are written out.
	const Case kCases[] = {
		{"no rcname file", QueueReason::kNoRcname, "", false, 0, false, "", {},
		    "there is no rcname file"},
		{"not a path", QueueReason::kRcnameUnusable, "", false, 0, false, "",
		    {qz::kCallNotAPath, EINVAL}, "the rcname file cannot be used: it "
		    "does not hold one absolute path"},
		{"a link", QueueReason::kRcnameUnusable, "", false, 0, false, "",
		    {"open", ELOOP}, "the rcname file cannot be used: a symbolic "
		    "link, which is not followed"},
		{"not regular", QueueReason::kRcnameUnusable, "", false, 0, false, "",
		    {qz::kCallTypeCheck, EINVAL}, "the rcname file cannot be used: "
		    "not a regular file"},
		{"names own", QueueReason::kNamesOwn, "/p/qzP1rc", false, 0, false,
		    "", {}, "the rcname file names the printer's own settings file"},
		{"no user given", QueueReason::kNoUser, "/h/a.rc", false, 0, false,
		    "", {}, named + ", which only its owner's jobs read; the job's "
		    "user is not given"},
		{"no such user", QueueReason::kNoUser, "/h/a.rc", false, 0, true, "",
		    {}, named + ", and there is no user 'alice'"},
		{"cannot open", QueueReason::kCannotOpen, "/h/a.rc", false, 0, false,
		    "", {"open", EACCES}, named + ", which cannot be read: " +
		    std::string(std::strerror(EACCES))},
		{"the filter's user cannot read it", QueueReason::kCannotOpen,
		    "/h/a.rc", true, 0, false, "", {qz::kCallFilterUser, EACCES},
		    named + ", which cannot be read: the print filter's user lp "
		    "cannot read it"},
		{"other owner", QueueReason::kOtherOwner, "/h/a.rc", true, 0, false,
		    "", {}, named + ", which belongs to root, not alice"},
		{"other owner who is no user", QueueReason::kOtherOwner, "/h/a.rc",
		    true, nNoUser, false, "", {}, named + ", which belongs to " +
		    std::to_string(nNoUser) + ", not alice"},
		{"writable", QueueReason::kWritable, "/h/a.rc", true, 0, false, "", {},
		    named + ", which others than its owner root can write"},
		{"too large", QueueReason::kTooLarge, "/h/a.rc", true, 0, false, "",
		    {}, named + ", which is larger than a settings file can be "
		    "(64 KiB)"},
		{"not settings", QueueReason::kNotSettings, "/h/a.rc", true, 0, false,
		    "", {}, named + ", which is not a settings file"},
		{"another printer", QueueReason::kOtherPrinter, "/h/a.rc", true, 0,
		    false, "P2", {}, named + ", whose section is [P2], not [P1]: it "
		    "was written for another printer"},
		{"user file", QueueReason::kUserFile, "/h/a.rc", true, 0, false, "",
		    {}, named + ", root's own file, which nobody else can write"},
		{"a named path written whole and inert", QueueReason::kNotSettings,
		    "/h/\x1b]0;x\x07.rc", true, 0, false, "", {}, "the rcname file "
		    "names /h/\\x1b]0;x\\x07.rc, which is not a settings file"},
	};
	for (const Case &c : kCases) {
		qz::JobSource source;
		source.printer = "P1";
		source.user = "alice";
		source.filterUser = "lp";
		// A reference, so the facts set below land in the source that ReasonText() is given.
		qz::QueueChoice &choice = source.choice;
		choice.reason = c.reason;
		std::strcpy(choice.szNamed, c.pszNamed);
		choice.bOwnerKnown = c.bOwnerKnown;
		choice.nOwner = c.nOwner;
		choice.bNoSuchUser = c.bNoSuchUser;
		std::strcpy(choice.szSection, c.pszSection);
		choice.cause = c.cause;
		EXPECT_EQ(qz::ReasonText(source), c.text) << c.pszName;
	}
}

} // namespace
} // namespace qztest
