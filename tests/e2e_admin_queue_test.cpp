// The printer's LPRng queue as the admin command sees it: the entry
// "printcap" prints, what "check" finds wrong in a printcap, and what
// "remove" says it leaves behind.  Every printcap is the test's own
// (--printcap); the test roots have none, as a host without LPRng.
#include "admin_fixture.h"
#include "printcap_reader.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace qztest {
namespace {

// Lays out what check compares a printcap entry with: a filter where an installation has it, a
// spool folder and clean printer files. The printcap itself is only a path at first; a test that
// needs the file writes it.
class AdminQueueTest : public AdminTest {
protected:
	void SetUp() override
	{
		AdminTest::SetUp();
		char szBin[PATH_MAX];
		// The filter's path is compared as text with what the command prints, so links and dots in
		// bin_ are resolved first. The assertion stops the set-up before an unfilled buffer could
		// be used.
		ASSERT_NE(::realpath(bin_.c_str(), szBin), nullptr);
		// Where an installation puts the filter, beside bin/.
		const std::string prefix(szBin, std::string(szBin).rfind('/'));
		// The prefix is the part before the last slash: a bin folder /a/b/bin gives /a/b and the
		// filter /a/b/libexec/qzprintconf/qz-lprng-filter.
		filter_ = prefix + "/libexec/qzprintconf/qz-lprng-filter";
		MakeDirs(prefix + "/libexec/qzprintconf");
		Copy(std::string(QZ_TEST_SOURCE) + "/examples/qz-lprng-filter",
		    filter_);
		spool_ = scratch_ / "spool";
		MakeDirs(spool_);
		printcap_ = scratch_ / "printcap";
		// The tests run check as the user of this process, who made the spool folder and can use
		// it. The name is copied because the entry may be overwritten by a later lookup.
		const struct passwd *pUser = ::getpwuid(::geteuid());
		ASSERT_NE(pUser, nullptr);
		me_ = pUser->pw_name;
		// Files check finds clean: what it says is the queue's.
		WriteFile(RcPath(), "[" + Name() + "]\nMediaType=Thin\nCopies=3\n");
	}
	// An entry of the test printer, ready to print.
	std::string Ready() const
	{
		return Name() + ":sd=" + spool_ + "\n  :lp=/dev/null\n  :if=" +
		    filter_ + "\n";
	}
	// check, as lpd's filter user were this process's.
	RunResult Check(const std::vector<std::string> &more = {}) const
	{
		// Without --filter-user the answer would hang on which user the command takes for lpd's,
		// so it is fixed to me_. Further arguments follow at the end.
		std::vector<std::string> args = {"check", Name(), "--filter-user",
		    me_};
		args.insert(args.end(), more.begin(), more.end());
		return Admin(args);
	}

	std::string filter_, spool_, printcap_, me_;
};

TEST_F(AdminQueueTest, CheckHoldsThePrintcapAgainstThePrintersAndTheFilter)
{
	struct Case {
		const char *pszName;
		std::string printcap;
		int nStatus;
		std::string said;  // a line of standard error, or of output
	};
	// Findings begin with the printcap's path and a line number, in the form PATH:LINE.
	const std::string at = printcap_ + ":";
	// The number is that of the line holding the field in question, not of the entry's start: sd
	// or if on a continuation line gives 2. In "no entry for the printer" the name is there only
	// as an alias of another entry, which does not count, and with no line to point at the number
	// is 0. Ghost comes after the three lines of Ready, so at 4.
	const Case kCases[] = {
		{"ready", "# lpd's queues\n" + Ready(), 0,
		    Name() + ": its queue in " + printcap_ + " is ready\n"},
		{"an entry for a printer that does not exist",
		    Ready() + "Ghost|ghost:sd=" + spool_ + ":if=" + filter_ + "\n", 1,
		    at + "4: Ghost: runs qzprintconf's filter, but there is no printer "
		    "Ghost: its jobs are aborted (see qzprintconf-admin list)\n"},
		{"no entry for the printer", "Other:sd=" + spool_ +
		    ":if=/usr/bin/own\nAlias|" + Name() + ":if=/usr/bin/own\n", 1,
		    at + "0: no queue for printer " + Name() + " (qzprintconf-admin "
		    "printcap " + Name() + " prints one)\n"},
		{"the filter where it is not installed", Name() + ":sd=" + spool_ +
		    "\n  :if=/usr/lib/qzprintconf/qz-lprng-filter --admin x\n", 1,
		    at + "2: " + Name() + ": qzprintconf's filter is installed at " +
		    filter_ + ", not at /usr/lib/qzprintconf/qz-lprng-filter\n"},
		{"no spool folder", Name() + ":if=" + filter_ + ":\\\n  sd=" + spool_ +
		    "/gone\n", 1, at + "2: " + Name() + ": no spool folder " + spool_ +
		    "/gone (checkpc -f makes it)\n"},
		{"a spool folder that is a file", Name() + ":if=" + filter_ + ":sd=" +
		    printcap_ + "\n", 1, at + "1: " + Name() + ": the spool folder " +
		    printcap_ + " is not a folder\n"},
		{"another filter, listed", Name() + ":sd=" + spool_ +
		    "\n  :if=/usr/local/bin/own-filter -x\n", 0, at + "2: note: " +
		    Name() + " runs its own filter, /usr/local/bin/own-filter, not "
		    "qzprintconf's\n"},
	};
	for (const Case &c : kCases) {
		WriteFile(printcap_, c.printcap);
		const RunResult checked = Check({"--printcap", printcap_});
		EXPECT_EQ(checked.nStatus, c.nStatus) << c.pszName << ": " << checked.err;
		// A problem makes the status 1 and goes to standard error; a note or the word that the
		// queue is ready goes to output with status 0. The status therefore tells where to look.
		EXPECT_NE((c.nStatus == 0 ? checked.out : checked.err).find(c.said),
		    std::string::npos) << c.pszName << ":\n" << checked.out << checked.err;
		// The printer's own files are clean in all rows, so a status of 1 comes from the queue.
		EXPECT_NE(checked.out.find(Name() + ": both files are clean\n"),
		    std::string::npos) << c.pszName;
		// The count in the closing line guards against a second, unexpected finding, which the
		// search for one text above would miss.
		if (c.nStatus != 0) {
			EXPECT_NE(checked.err.find("qzprintconf-admin: check: " + Name() +
			    ": 1 problem with its queue in " + printcap_ + "\n"),
			    std::string::npos) << c.pszName << ": " << checked.err;
		}
	}
}

TEST_F(AdminQueueTest, CheckWithoutAPrintcap)
{
	// With no --printcap the command looks beside the test's printers root: for a root /x/printers
	// that is /x/printcap. A missing default file is just a note, since a host need not have
	// LPRng.
	const RunResult checked = Check();
	EXPECT_EQ(checked.nStatus, 0) << checked.err;
	EXPECT_EQ(checked.out, Name() + ": both files are clean\nnote: no printcap "
	    "at " + std::string(QZ_TEST_PRINTERS_ROOT).substr(0, std::string(
	    QZ_TEST_PRINTERS_ROOT).rfind('/')) + "/printcap: the queue of " +
	    Name() + " is not checked\n");
	// Named, it must be there.
	const RunResult named = Check({"--printcap", printcap_});
	// A path the user gave is different from the default: its absence is an error, and nothing is
	// taken as checked.
	EXPECT_EQ(named.nStatus, 1);
	EXPECT_EQ(named.err, "qzprintconf-admin: cannot read " + printcap_ +
	    ": No such file or directory\n");
}

// Root only: another user whom the spool folder shuts out.
TEST_F(AdminQueueTest, CheckJudgesTheSpoolFolderAsLpdsUser)
{
	// Only root can both own the folder and have it judged for another user, so the test is
	// skipped otherwise.
	if (::geteuid() != 0 || ::getpwnam("nobody") == nullptr)
		GTEST_SKIP() << "needs root and the user nobody";
	// Mode 0700 leaves the folder usable for its owner, root, and shut for nobody. A check made
	// with the rights of the running process would pass and miss it.
	ASSERT_EQ(::chmod(spool_.c_str(), 0700), 0);
	WriteFile(printcap_, Ready());
	// Calls Admin itself, because Check would name this process's user as the filter user.
	const RunResult checked = Admin({"check", Name(), "--printcap", printcap_,
	    "--filter-user", "nobody"});
	EXPECT_EQ(checked.nStatus, 1);
	EXPECT_NE(checked.err.find(printcap_ + ":1: " + Name() + ": lpd's user "
	    "nobody cannot use the spool folder " + spool_ + " (checkpc -f puts it "
	    "right)\n"), std::string::npos) << checked.err;
}

// The entry printcap prints is the one check expects: only its spool
// folder, which checkpc -f makes, is not there yet.
TEST_F(AdminQueueTest, PrintcapPrintsTheEntryCheckExpects)
{
	const RunResult printed = Admin({"printcap", Name()});
	ASSERT_EQ(printed.nStatus, 0) << printed.err;
	// Parsing the text instead of comparing it leaves the layout and the comments free to change;
	// the names and fields are what matters to lpd.
	const auto entries = qz::ReadPrintcap(printed.out);
	ASSERT_EQ(entries.size(), 1u) << printed.out;
	const std::string spool = "/var/spool/lpd/" + Name();
	const qz::PrintcapEntry &entry = entries[0];
	EXPECT_EQ(entry.names, std::vector<std::string>{Name()});
	// The first pair spells out its type and the others follow it; a list of bare braces would
	// have no type to deduce.
	for (const auto &[key, value] : {std::pair<std::string, std::string>
	    {"sd", spool}, {"lp", spool + "/output"}, {"if", filter_},
	    {"ps", "status"}, {"mc", "1"}}) {
		// Fatal, because the field is dereferenced in the next line.
		const qz::PrintcapField *pField = entry.Find(key);
		ASSERT_NE(pField, nullptr) << key;
		EXPECT_EQ(pField->value, value) << key;
	}
	// With no --device given, lp is a plain file in the spool folder, and a comment in the entry
	// has to say so, since nothing would come out of a printer.
	EXPECT_NE(printed.out.find("# Jobs go to the file " + spool + "/output"),
	    std::string::npos) << printed.out;

	// Feeds the printed text back unchanged, which ties the two commands together: an entry that
	// one prints and the other objects to fails here.
	WriteFile(printcap_, printed.out);
	const RunResult checked = Check({"--printcap", printcap_});
	EXPECT_EQ(checked.nStatus, 1);
	// The whole of standard error is compared, so the missing folder must be the sole finding. The
	// 6 counts lines of the printed text; a line added or removed ahead of that place changes it.
	EXPECT_EQ(checked.err, printcap_ + ":6: " + Name() + ": no spool folder " +
	    spool + " (checkpc -f makes it)\nqzprintconf-admin: check: " + Name() +
	    ": 1 problem with its queue in " + printcap_ + "\n");

	const RunResult device = Admin({"printcap", Name(), "--device",
	    "/dev/null"});
	EXPECT_EQ(device.nStatus, 0) << device.err;
	// The at() throws on an empty list, where plain indexing would be undefined.
	EXPECT_EQ(qz::ReadPrintcap(device.out).at(0).Find("lp")->value,
	    "/dev/null");
	// A device has to be an absolute path that fits in a printcap field: a colon would end the
	// field, and a backslash has a meaning of its own there. Empty output on refusal matters to
	// anyone who appends the output to a printcap.
	for (const char *pszDevice : {"lp0", "/dev/a:b", "/dev/a\\b", ""}) {
		const RunResult refused = Admin({"printcap", Name(), "--device",
		    pszDevice});
		EXPECT_EQ(refused.nStatus, 2) << pszDevice;
		EXPECT_EQ(refused.out, "") << pszDevice;
	}
}

// "printcap PRINTER/PRESET": the queue that hands the printer's queue its
// jobs with the preset, which check then knows; a preset's name is checked,
// and a device is the printer's own entry's.
TEST_F(AdminQueueTest, APresetsQueueIsPrintedAndChecked)
{
	// The test makes no preset draft beforehand, and standard error still stays empty: the entry
	// is built from the name.
	const RunResult printed = Admin({"printcap", Name() + "/draft"});
	ASSERT_EQ(printed.nStatus, 0) << printed.err;
	EXPECT_EQ(printed.err, "");
	const auto entries = qz::ReadPrintcap(printed.out);
	ASSERT_EQ(entries.size(), 1u) << printed.out;
	// The queue is named after printer and preset, joined by an underscore. Its lp sends jobs on
	// to the printer's queue on this host, and prefix_z adds the option that picks the preset, so
	// it needs no filter settings of its own.
	EXPECT_EQ(entries[0].names, std::vector<std::string>{Name() + "_draft"});
	EXPECT_EQ(entries[0].Find("lp")->value, Name() + "@localhost");
	EXPECT_EQ(entries[0].Find("prefix_z")->value, "preset=draft");

	// Its spool folder, as checkpc -f would make it.
	const std::string spool = "/var/spool/lpd/" + Name() + "_draft";
	// The folder under /var/spool/lpd is swapped for the test's existing one, or the missing
	// folder would be reported and hide what is tested. If the text were not found, replace would
	// throw instead of changing the wrong place.
	std::string entry = printed.out;
	entry.replace(entry.find(spool), spool.size(), spool_);
	WriteFile(printcap_, Ready() + entry);
	const RunResult checked = Check({"--printcap", printcap_});
	EXPECT_EQ(checked.nStatus, 0) << checked.err;
	EXPECT_NE(checked.out.find(printcap_ + ":10: note: " + Name() + "_draft "
	    "is the queue of the printer's preset draft\n" + Name() + ": its "
	    "queue in " + printcap_ + " is ready\n"), std::string::npos) <<
	    checked.out;

	// The same kind of feeding queue without prefix_z. Jobs would pass through it and print
	// plainly, which nobody would notice, so check makes it a problem with status 1.
	WriteFile(printcap_, Ready() + Name() + "_x:sd=" + spool_ + ":lp=" +
	    Name() + "@localhost\n");
	const RunResult bare = Check({"--printcap", printcap_});
	EXPECT_EQ(bare.nStatus, 1);
	EXPECT_EQ(bare.err, printcap_ + ":4: " + Name() + "_x: feeds the "
	    "printer's queue without a preset (:prefix_z=preset=NAME): its jobs "
	    "print with no preset\nqzprintconf-admin: check: " + Name() + ": 1 "
	    "problem with its queue in " + printcap_ + "\n");

	// The names follow the rules for presets in set and defaults. The last row shows that check
	// takes a printer alone: there the slash makes the whole argument an invalid printer name.
	const struct {
		std::vector<std::string> args;
		std::string err;
	} kRefused[] = {
		{{"printcap", Name() + "/2up"}, "qzprintconf-admin: preset name '2up' "
		    "does not start with a letter\n"},
		{{"printcap", Name() + "/"}, "qzprintconf-admin: a preset name is "
		    "empty\n"},
		{{"printcap", Name() + "/a/b"}, "qzprintconf-admin: preset name 'a/b' "
		    "holds '/': only letters, digits, \"_\" and \"-\" may follow its "
		    "first letter\n"},
		{{"printcap", Name() + "/draft", "--device", "/dev/null"},
		    "qzprintconf-admin: printcap: a preset's queue has no device: "
		    "--device goes with PRINTER\nusage: qzprintconf-admin printcap "
		    "PRINTER[/PRESET] [--device PATH]\n"},
		{{"check", Name() + "/draft"}, "qzprintconf-admin: invalid printer "
		    "name: '" + Name() + "/draft'\n"},
	};
	for (const auto &c : kRefused) {
		const RunResult refused = Admin(c.args);
		EXPECT_EQ(refused.nStatus, 2) << c.args[1];
		EXPECT_EQ(refused.out, "") << c.args[1];
		EXPECT_EQ(refused.err, c.err) << c.args[1];
	}
	const RunResult missing = Admin({"printcap", "Nowhere/draft"});
	// The preset's name is well formed, so the printer is what fails, with 3 for an unknown
	// printer instead of 2 for a usage error.
	EXPECT_EQ(missing.nStatus, 3) << missing.err;
	EXPECT_NE(missing.err.find("no such printer: Nowhere"), std::string::npos);
}

TEST_F(AdminQueueTest, RemoveNamesTheQueueItLeavesBehind)
{
	ASSERT_EQ(Admin({"add", fresh_, scratch_ / "func", scratch_ / "rc"}).nStatus,
	    0);
	WriteFile(printcap_, "# queues\n" + Ready() + fresh_ + ":sd=" + spool_ +
	    ":if=" + filter_ + "\n");
	// A printcap that cannot be read stops the removal before it starts.
	const RunResult unread = Admin({"remove", fresh_, "--printcap",
	    scratch_ / "none"});
	// The instance in bin must still be there: the printcap is read first, so a wrong path cannot
	// leave a printer half removed.
	EXPECT_EQ(unread.nStatus, 1);
	EXPECT_TRUE(Exists(bin_ + "/qzprintconf_" + fresh_));

	// Without --purge the settings stay, so the queue goes on printing and a note on the output is
	// enough.
	const RunResult kept = Admin({"remove", fresh_, "--printcap", printcap_});
	EXPECT_EQ(kept.nStatus, 0) << kept.err;
	EXPECT_NE(kept.out.find("note: " + printcap_ + ":5: the queue " + fresh_ +
	    " is still there: its jobs print with the printer's settings as "
	    "before"), std::string::npos) << kept.out;
	// The instance is already gone from the run before; the purge still finds the printer's files.
	// From now on the queue's jobs fail, so the text becomes a warning on standard error, though
	// the removal itself succeeded and the status is 0.
	const RunResult purged = Admin({"remove", fresh_, "--purge", "--printcap",
	    printcap_});
	EXPECT_EQ(purged.nStatus, 0) << purged.err;
	EXPECT_EQ(purged.err, "qzprintconf-admin: warning: " + printcap_ + ":5: "
	    "the queue " + fresh_ + " is still there: its jobs are aborted (no such "
	    "printer) until the entry is removed from the printcap\n");
	EXPECT_EQ(purged.out.find("note:"), std::string::npos) << purged.out;
}

TEST_F(AdminQueueTest, RemoveNamesThePresetQueuesThatFeedIt)
{
	ASSERT_EQ(Admin({"add", fresh_, scratch_ / "func", scratch_ / "rc"}).nStatus,
	    0);
	WriteFile(printcap_, fresh_ + ":sd=" + spool_ + ":if=" + filter_ + "\n" +
	    fresh_ + "_draft:sd=" + spool_ + ":lp=" + fresh_ + "@localhost\n"
	    "  :prefix_z=preset=draft\n");
	const RunResult kept = Admin({"remove", fresh_, "--printcap", printcap_});
	EXPECT_EQ(kept.nStatus, 0) << kept.err;
	EXPECT_NE(kept.out.find("note: " + printcap_ + ":1: the queue " + fresh_ +
	    " is still there: "), std::string::npos) << kept.out;
	// Both queues are named in one run, each with its own line, so the administrator can see that
	// taking out one entry is not enough.
	EXPECT_NE(kept.out.find("note: " + printcap_ + ":2: the queue " + fresh_ +
	    "_draft still feeds " + fresh_ + ": its jobs print with the printer's "
	    "settings and the queue's preset as before; remove the entry to stop "
	    "them\n"), std::string::npos) << kept.out;
	const RunResult purged = Admin({"remove", fresh_, "--purge", "--printcap",
	    printcap_});
	EXPECT_EQ(purged.nStatus, 0) << purged.err;
	// After a purge the feeding queue is still valid in itself, but it passes jobs to a queue that
	// has no printer, so the message differs from the one for the printer's own queue.
	EXPECT_NE(purged.err.find("qzprintconf-admin: warning: " + printcap_ +
	    ":2: the queue " + fresh_ + "_draft still feeds " + fresh_ + ": its "
	    "jobs go to a queue without a printer until the entry is removed from "
	    "the printcap\n"), std::string::npos) << purged.err;
}

} // namespace
} // namespace qztest
