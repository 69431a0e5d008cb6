// Which settings file a job reads: the rcname file's rule, case by case,
// with what the choice records beside its reason (the file named, its
// owner, its section, why it could not be used).
#include "bounded_read.h"
#include "job_source.h"
#include "loaded_printer.h"
#include "queue_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

using qz::JobUser;
using qz::QueueReason;

// Row numbers in the record's table. They must follow the order of its rows, or the checks by row
// and those by name in TheUserFileOverThePrinters would speak of different settings.
constexpr int kMedia = 0, kPage = 1, kCopies = 4;

// Adds to the loaded printer one way to make the choice, always against place_ and the printer's
// record in g_RcInfo, so that a test varies just the files, the job's user and the filter's user.
class QueueSettingsTest : public LoadedPrinterTest {
protected:
	// Chooses for `user` afresh, no failure of an earlier case left over.
	void Choose(const JobUser &user, qz::QueueChoice *pChoice,
	    qz::FilterUser *pReader = nullptr) const
	{
		qz::ClearFailure();
		qz::ChooseQueueSettings(place_, g_RcInfo, user, pChoice, pReader);
	}
	// Uses the effective user id, which is also the owner of the files this process creates; that
	// makes the test's own files the job user's files.
	JobUser Me() const { return {JobUser::kUid, "", ::geteuid()}; }
};

// The rule's every reason, and what the choice records with it.
TEST_F(QueueSettingsTest, Reasons)
{
	const std::string mine = MyFile("mine.rc", DefaultSettings(Name()));
	const std::string group = MyFile("group.rc", DefaultSettings(Name()),
	    0664);
	// Mode 0646 lets others write but not the group, while 0664 above does the reverse, so each of
	// the two permission bits is tested by itself.
	const std::string open = MyFile("open.rc", DefaultSettings(Name()), 0646);
	const std::string closed = MyFile("closed.rc", DefaultSettings(Name()),
	    0600);
	// Readable text without any section, so it passes the checks on owner, mode and size and fails
	// on its content.
	const std::string text = MyFile("passwd", "root:x:0:0:root:/root:/bin/sh\n");
	const std::string other = MyFile("other.rc", DefaultSettings("Other"));
	// Line ends fill the file to exactly one byte over the limit: the settings' size plus the
	// limit less that size, plus 1.
	const std::string large = MyFile("large.rc", DefaultSettings(Name()) +
	    std::string(qz::kQueueSettingsMax - DefaultSettings(Name()).size() +
	    1, '\n'));
	// The largest a settings file can be: padded with comments.
	std::string padded = DefaultSettings(Name());
	// Each comment line takes 64 bytes: "#", 62 dashes and the line end. The loop stops when fewer
	// than 64 bytes are left.
	while (padded.size() + 64 <= qz::kQueueSettingsMax)
		padded += "#" + std::string(62, '-') + "\n";
	// Fills the rest to the byte: with 40 bytes left, "#" and 38 dashes and the line end. Two
	// bytes at least must be left, for the "#" and the line end, as the subtraction would wrap
	// below zero otherwise.
	padded += "#" + std::string(qz::kQueueSettingsMax - padded.size() - 2,
	    '-') + "\n";
	ASSERT_EQ(padded.size(), qz::kQueueSettingsMax);
	const std::string largest = MyFile("largest.rc", padded);
	const std::string link = scratch_ / "link.rc";
	// Points to a file that would be accepted under its own name, so a refusal can only be due to
	// the link.
	ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
	const std::string fifo = scratch_ / "fifo";
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
	// The printer's own file by another spelling of its path.
	const std::string ownAgain = InfDir() + "/../inf/qz" + Name() + "rc";

	const uid_t nMe = ::geteuid();
	// The ways a job's user can be given: by id, by name, not at all, or as whoever owns the named
	// file. The name "no-such-user-qz" has to be absent from the system's users.
	const JobUser me = Me(), byName{JobUser::kNamed, me_.c_str(), 0},
	    unknown{}, noSuchUser{JobUser::kNamed, "no-such-user-qz", 0},
	    otherUser{JobUser::kUid, "", nOther_},
	    fileOwner{JobUser::kFileOwner, "", 0};
	qz::FilterUser otherReader(other_.c_str()), myReader(me_.c_str());
	// Returns a step that writes the rcname file later, when its case runs. The content is
	// captured by value because the argument is gone by then.
	const auto Rcname = [this](const std::string &content) {
		return [this, content] { WriteFile(RcnamePath(), content); };
	};

	struct Case {
		const char *pszName;
		std::function<void()> prepare;
		JobUser user;
		// The user the filter runs as, or null to leave that question out.
		qz::FilterUser *pReader;
		QueueReason reason;
		std::string named;      // what the choice says the rcname file names
		bool bOwnerKnown;       // the named file was opened (owned by me)
		bool bNoSuchUser;
		// Filled once the file has been read and its section found; the earlier refusals leave it
		// empty.
		std::string section;
		const char *pszCall;    // the cause recorded, or null: none
		int nErrno;
	};
	// Shows the order of the checks too. The printer's own file is recognised before the job's
	// user is looked at, and an unknown user is refused before the named file is opened, hence no
	// known owner. Owner, mode, size and content are judged on the opened file.
	const Case kCases[] = {
		{"no rcname file", [] {}, me, nullptr, QueueReason::kNoRcname, "",
		    false, false, "", nullptr, 0},
		{"the rcname file is a link", [&] {
			// An ASSERT in this lambda leaves the lambda and not the test, so the case would still
			// go on to its checks.
			ASSERT_EQ(::symlink(mine.c_str(), RcnamePath().c_str()), 0);
		    }, me, nullptr, QueueReason::kRcnameUnusable, "", false, false,
		    "", "open", ELOOP},
		{"the rcname file is a FIFO", [&] {
			// Opening a FIFO to read waits for a writer, so the test could hang here if the type
			// were not checked first.
			ASSERT_EQ(::mkfifo(RcnamePath().c_str(), 0666), 0);
		    }, me, nullptr, QueueReason::kRcnameUnusable, "", false, false,
		    "", qz::kCallTypeCheck, EINVAL},
		{"the rcname file is empty", Rcname(""), me, nullptr,
		    QueueReason::kRcnameUnusable, "", false, false, "",
		    qz::kCallNotAPath, EINVAL},
		{"a relative path", Rcname("mine.rc"), me, nullptr,
		    QueueReason::kRcnameUnusable, "", false, false, "",
		    qz::kCallNotAPath, EINVAL},
		{"a path and more after a NUL", Rcname(mine + std::string(1, '\0') +
		    "x"), me, nullptr, QueueReason::kRcnameUnusable, "", false, false,
		    "", qz::kCallNotAPath, EINVAL},
		{"more than a path can hold", Rcname("/" + std::string(qz::kPathSize,
		    'a')), me, nullptr, QueueReason::kRcnameUnusable, "", false,
		    false, "", qz::kCallNotAPath, EINVAL},
		{"the printer's own file", Rcname(RcPath()), otherUser, nullptr,
		    QueueReason::kNamesOwn, RcPath(), false, false, "", nullptr, 0},
		{"the printer's own file by another spelling", Rcname(ownAgain),
		    otherUser, nullptr, QueueReason::kNamesOwn, ownAgain, false, false,
		    "", nullptr, 0},
		{"the job's user is not known", Rcname(mine), unknown, nullptr,
		    QueueReason::kNoUser, mine, false, false, "", nullptr, 0},
		{"the job's user is no user here", Rcname(mine), noSuchUser, nullptr,
		    QueueReason::kNoUser, mine, false, true, "", nullptr, 0},
		{"a missing file", Rcname(scratch_ / "none"), me, nullptr,
		    QueueReason::kCannotOpen, scratch_ / "none", false, false, "",
		    "open", ENOENT},
		{"a link", Rcname(link), me, nullptr, QueueReason::kCannotOpen, link,
		    false, false, "", "open", ELOOP},
		{"a FIFO, never waited on", Rcname(fifo), me, nullptr,
		    QueueReason::kCannotOpen, fifo, false, false, "",
		    qz::kCallTypeCheck, EINVAL},
		{"a folder", Rcname(scratch_.Path()), me, nullptr,
		    QueueReason::kCannotOpen, scratch_.Path(), false, false, "",
		    qz::kCallTypeCheck, EINVAL},
		// Neither the file (0600) nor its folder (mkdtemp's 0700) lets
		// other_ in.
		{"the filter's user cannot read it", Rcname(closed), me, &otherReader,
		    QueueReason::kCannotOpen, closed, true, false, "",
		    qz::kCallFilterUser, EACCES},
		{"another user's file", Rcname(mine), otherUser, nullptr,
		    QueueReason::kOtherOwner, mine, true, false, "", nullptr, 0},
		{"writable by the group", Rcname(group), me, nullptr,
		    QueueReason::kWritable, group, true, false, "", nullptr, 0},
		{"writable by others", Rcname(open), me, nullptr,
		    QueueReason::kWritable, open, true, false, "", nullptr, 0},
		{"writable by others, for its owner's jobs", Rcname(open), fileOwner,
		    nullptr, QueueReason::kWritable, open, true, false, "", nullptr,
		    0},
		{"one byte too large", Rcname(large), me, nullptr,
		    QueueReason::kTooLarge, large, true, false, "", qz::kCallTooLarge,
		    EFBIG},
		{"not a settings file", Rcname(text), me, nullptr,
		    QueueReason::kNotSettings, text, true, false, "", nullptr, 0},
		{"written for another printer", Rcname(other), me, nullptr,
		    QueueReason::kOtherPrinter, other, true, false, "Other", nullptr,
		    0},
		{"another printer's, for its owner's jobs", Rcname(other), fileOwner,
		    nullptr, QueueReason::kOtherPrinter, other, true, false, "Other",
		    nullptr, 0},
		{"the job user's own file", Rcname(mine), me, nullptr,
		    QueueReason::kUserFile, mine, true, false, Name(),
		    nullptr, 0},
		{"the job user's own file, the user named", Rcname(mine), byName,
		    nullptr, QueueReason::kUserFile, mine, true, false,
		    Name(), nullptr, 0},
		{"its owner's own file", Rcname(mine), fileOwner, nullptr,
		    QueueReason::kUserFile, mine, true, false, Name(),
		    nullptr, 0},
		{"its owner's own file, which the filter's user reads", Rcname(mine),
		    me, &myReader, QueueReason::kUserFile, mine, true, false,
		    Name(), nullptr, 0},
		{"the largest settings file", Rcname(largest), me, nullptr,
		    QueueReason::kUserFile, largest, true, false, Name(),
		    nullptr, 0},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszName);
		// Must come before prepare: symlink and mkfifo fail if the name exists, and writing to a
		// link left by an earlier case would overwrite the file it points to.
		RemoveTree(RcnamePath());
		c.prepare();
		qz::QueueChoice choice;
		Choose(c.user, &choice, c.pReader);
		// Compared as code words, so that a failure shows the reason in readable form.
		EXPECT_STREQ(qz::ReasonCode(choice.reason), qz::ReasonCode(c.reason));
		EXPECT_EQ(choice.szOwn, RcPath());
		EXPECT_EQ(choice.szNamed, c.named);
		EXPECT_EQ(choice.bOwnerKnown, c.bOwnerKnown);
		// The owner has a meaning only if the file was opened; without that nOwner is not looked
		// at.
		if (c.bOwnerKnown) {
			EXPECT_EQ(choice.nOwner, nMe);
		}
		EXPECT_EQ(choice.bNoSuchUser, c.bNoSuchUser);
		EXPECT_EQ(choice.szSection, c.section);
		// One reason alone, kUserFile, lets the named file be used; any other must answer false.
		EXPECT_EQ(choice.UsesNamedFile(), c.reason == QueueReason::kUserFile);
		// Cases that expect no cause end here, so a cause is compared just where one is named.
		if (c.pszCall == nullptr)
			continue;
		ASSERT_NE(choice.cause.pszCall, nullptr);
		EXPECT_STREQ(choice.cause.pszCall, c.pszCall);
		EXPECT_EQ(choice.cause.nErrno, c.nErrno) << std::strerror(
		    choice.cause.nErrno);
	}
}

// The user's file is read over the printer's record: a value word it gives
// is taken, a choice it lacks is told apart (no word selected), and a
// number it lacks keeps the printer's.
TEST_F(QueueSettingsTest, TheUserFileOverThePrinters)
{
	// The two files overlap in no setting: the printer's gives a page size and a number of copies,
	// the user's a media type. Each value found later can thus be traced to one file.
	WriteFile(RcPath(), SettingsText(Name(), {{"PageSize", "Letter"},
	    {"Copies", "3"}}));
	// Reads the file just written into g_RcInfo. Without it the choice would start from the
	// earlier record and the 3 copies would be missing.
	Load();
	Names(MyFile("mine.rc", "[" + Name() + "]\nMediaType=Label\n"));
	qz::QueueChoice choice;
	Choose(Me(), &choice);
	ASSERT_TRUE(choice.UsesNamedFile()) << qz::ReasonCode(choice.reason);
	const RcInfo &record = choice.record;
	ASSERT_NE(GetParamValueString("MediaType", &record), nullptr);
	EXPECT_STREQ(GetParamValueString("MediaType", &record), "Label");
	// Null and not "Letter": the caller can tell that the user's file gave no page size. A number
	// has no such empty state, so Copies stays at the printer's 3.
	EXPECT_EQ(GetParamValueString("PageSize", &record), nullptr)
	    << "the printer's Letter taken for the user's";
	EXPECT_EQ(record.pParams[kCopies].nValue, 3);
	EXPECT_STREQ(record.szPrinter, Name().c_str());
	// The printer's own record is as it was.
	EXPECT_STREQ(GetParamValueString("PageSize", &g_RcInfo), "Letter");
	EXPECT_STREQ(GetParamValueString("MediaType", &g_RcInfo), "Plain");
	// The choice has rows of its own. Were they shared, reading the user's file would change the
	// printer's settings, which the two checks below would show as well.
	EXPECT_NE(record.pParams, g_RcInfo.pParams);
	EXPECT_EQ(g_RcInfo.pParams[kMedia].nIndex, 0);
	EXPECT_EQ(g_RcInfo.pParams[kPage].nIndex, 1);
}

// Files of other owners, which only root can make: a job of the user who
// chose reads another's file only for that file's owner, and a file
// whose owner is no user is no job's.
TEST_F(QueueSettingsTest, FilesOfOtherOwners)
{
	if (::geteuid() != 0)
		GTEST_SKIP() << "only root can give a file to another user";
	const std::string theirs = MyFile("theirs.rc", DefaultSettings(Name()));
	// A group of -1 tells chown to leave the group as it is.
	ASSERT_EQ(::chown(theirs.c_str(), nOther_, static_cast<gid_t>(-1)), 0);
	// Searches upwards from 4242 for an id that belongs to no user, since a fixed number might be
	// taken on some machine.
	uid_t nNobody = 4242;
	while (::getpwuid(nNobody) != nullptr)
		++nNobody;
	const std::string orphan = MyFile("orphan.rc", DefaultSettings(Name()));
	ASSERT_EQ(::chown(orphan.c_str(), nNobody, static_cast<gid_t>(-1)), 0);

	struct Case {
		const char *pszName;
		std::string named;
		JobUser user;
		QueueReason reason;
		uid_t nOwner;
		bool bNoSuchUser;
	};
	// The orphan file shows which check decides. For its owner's jobs the owner is looked up and
	// not found, so bNoSuchUser is set; for my job the owner simply differs from me, and no lookup
	// result is recorded.
	const Case kCases[] = {
		{"another user's, for my job", theirs, Me(), QueueReason::kOtherOwner,
		    nOther_, false},
		{"another user's, for that user's job", theirs,
		    {JobUser::kUid, "", nOther_}, QueueReason::kUserFile, nOther_,
		    false},
		{"another user's, for its owner's jobs", theirs,
		    {JobUser::kFileOwner, "", 0}, QueueReason::kUserFile, nOther_,
		    false},
		{"no user's, for its owner's jobs", orphan,
		    {JobUser::kFileOwner, "", 0}, QueueReason::kNoUser, nNobody, true},
		{"no user's, for my job", orphan, Me(), QueueReason::kOtherOwner,
		    nNobody, false},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszName);
		Names(c.named);
		qz::QueueChoice choice;
		Choose(c.user, &choice);
		EXPECT_STREQ(qz::ReasonCode(choice.reason), qz::ReasonCode(c.reason));
		// Holds even for kNoUser here: to learn who the file's owner is, the file must be opened
		// first. In Reasons a user who is unknown from the start is refused before that.
		EXPECT_TRUE(choice.bOwnerKnown);
		EXPECT_EQ(choice.nOwner, c.nOwner);
		EXPECT_EQ(choice.bNoSuchUser, c.bNoSuchUser);
	}
}

} // namespace
} // namespace qztest
