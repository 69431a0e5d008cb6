// qzprintconf-admin set, show --json, get with several keys, and add's
// checks: what scripts and configuration management rely on.
#include "admin_fixture.h"

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

class AdminSetTest : public AdminTest {
protected:
	// Inode and modification time: whether anything replaced the file.
	static std::pair<ino_t, long> Stamp(const std::string &path)
	{
		// lstat looks at the path itself, so a settings file replaced by a link would count as
		// changed. The word struct is needed because stat is also the name of a function.
		struct stat info {};
		// A missing file gets a stamp of its own, so a file that vanishes between two calls also
		// differs from before.
		if (::lstat(path.c_str(), &info) != 0)
			return {0, 0};
		// A file renamed into place normally brings another inode, and one rewritten in place
		// another time, so the pair covers both ways of writing.
		return {info.st_ino, info.st_mtim.tv_nsec + info.st_mtim.tv_sec};
	}
};

TEST_F(AdminSetTest, SetsByKeyOrOptionWordAndSaysWhatChanged)
{
	// Duplex already is None, so it is accepted but gets no line in the output: only real changes
	// are said.
	const RunResult set = Admin({"set", Name(), "MediaType=Thick", "pt=Letter",
	    "Copies=7", "Duplex=None"});
	ASSERT_EQ(set.nStatus, 0) << set.err;
	EXPECT_EQ(set.out, "MediaType: Plain -> Thick\nPageSize: A4 -> Letter\n"
	    "Copies: 1 -> 7\n");
	EXPECT_EQ(set.err, "");
	// SettingsText gives the whole file with these values in place of the built-in ones, so the
	// comparison also proves that no other key was touched.
	EXPECT_EQ(ReadFile(RcPath()), SettingsText(Name(), {{"MediaType", "Thick"},
	    {"PageSize", "Letter"}, {"Copies", "7"}}));
	EXPECT_EQ(ModeOf(RcPath()), 0644u) << "the previous file's mode";
	EXPECT_EQ(ReadFile(RcnamePath()), RcPath()) << "the queue reads it";
	// The full listing shows that a successful run leaves no backup, lock or temporary file beside
	// the two printer files.
	const std::vector<std::string> files{"qz" + Name() + "func",
	    "qz" + Name() + "rc"};
	EXPECT_EQ(ListDir(InfDir()), files);
}

// Keys and value words as people type them: in any case, and yes, true,
// no and false for ON and OFF; what is set and said is the row's own word.
TEST_F(AdminSetTest, KeysAndWordsInAnyCase)
{
	const std::string before = ReadFile(RcPath());
	struct Case {
		std::vector<std::string> pairs;
		std::string out;
		std::map<std::string, std::string> set;  // in the file afterwards
	};
	// A key may have a leading dash, as the option word is typed on the tool's command line. In
	// the row with two Collate pairs the last one wins, and No is the OFF the file already has, so
	// nothing changes. The number +05 is stored as 5, not as it was typed.
	const Case kCases[] = {
		{{"MediaType=Thick"}, "MediaType: Plain -> Thick\n",
		    {{"MediaType", "Thick"}}},
		{{"mediatype=thick"}, "MediaType: Plain -> Thick\n",
		    {{"MediaType", "Thick"}}},
		{{"MD=THIN", "-Pt=letter"}, "MediaType: Plain -> Thin\n"
		    "PageSize: A4 -> Letter\n", {{"MediaType", "Thin"},
		    {"PageSize", "Letter"}}},
		{{"collate=yes"}, "Collate: OFF -> ON\n", {{"Collate", "ON"}}},
		{{"Collate=TRUE"}, "Collate: OFF -> ON\n", {{"Collate", "ON"}}},
		{{"Collate=on", "COLLATE=No"}, "no change\n", {}},
		{{"copies=+05"}, "Copies: 1 -> 5\n", {{"Copies", "5"}}},
	};
	for (const Case &c : kCases) {
		// Puts the starting file back, because the expected "old -> new" texts assume the built-in
		// values.
		WriteFile(RcPath(), before);
		std::vector<std::string> args{"set", Name()};
		args.insert(args.end(), c.pairs.begin(), c.pairs.end());
		const RunResult result = Admin(args);
		EXPECT_EQ(result.nStatus, 0) << c.pairs[0] << ": " << result.err;
		EXPECT_EQ(result.out, c.out) << c.pairs[0];
		// An empty map stands for the file with its built-in values, which is what the "no change"
		// row must leave.
		EXPECT_EQ(ReadFile(RcPath()), SettingsText(Name(), c.set))
		    << c.pairs[0];
	}
}

// A settings file's text as the JSON form carries it.
std::string JsonText(const std::string &text)
{
	std::string json;
	for (const char c : text)
		json += c == '\n' ? std::string("\\u000a") : std::string(1, c);
	return "\"" + json + "\"";
}

TEST_F(AdminSetTest, NothingIsWrittenWhenNothingChangesOrOnCheck)
{
	const auto before = Stamp(RcPath());
	// Taken once for all rows, which is sound because no row may write the file.
	const std::string file = JsonText(ReadFile(RcPath()));
	struct Case {
		const char *pszName;
		std::vector<std::string> args;
		std::string out;
	};
	// The JSON answer carries the whole text before and after, so a tool can show a difference
	// without reading the file. With --check "changed" is true although nothing was written; with
	// no change both texts are the same. Options may stand before the printer's name as well as
	// after it.
	const Case kCases[] = {
		{"same values", {"set", Name(), "MediaType=Plain", "Copies=1"},
		    "no change\n"},
		{"check", {"set", Name(), "--check", "MediaType=Thick"},
		    "would change MediaType: Plain -> Thick\n"},
		{"check, JSON", {"set", "--check", "--json", Name(), "md=Thick",
		    "copies=12"}, "{\"changed\": true, \"file\": \"" + RcPath() +
		    "\", \"changes\": [{\"key\": "
		    "\"MediaType\", \"old\": \"Plain\", \"new\": \"Thick\"}, "
		    "{\"key\": \"Copies\", \"old\": \"1\", \"new\": \"12\"}], "
		    "\"repaired\": [], \"before\": " + file + ", \"after\": " +
		    JsonText(SettingsText(Name(), {{"MediaType", "Thick"},
		    {"Copies", "12"}})) + "}\n"},
		{"JSON, no change", {"set", Name(), "--json", "Duplex=None"},
		    "{\"changed\": false, \"file\": \"" + RcPath() +
		    "\", \"changes\": [], \"repaired\": [], "
		    "\"before\": " + file + ", \"after\": " + file + "}\n"},
		{"repeated key: the last wins", {"set", Name(), "MediaType=Thick",
		    "MediaType=Plain"}, "no change\n"},
	};
	for (const Case &c : kCases) {
		const RunResult result = Admin(c.args);
		EXPECT_EQ(result.nStatus, 0) << c.pszName << ": " << result.err;
		EXPECT_EQ(result.out, c.out) << c.pszName;
		EXPECT_EQ(Stamp(RcPath()), before) << c.pszName;
		// The rcname file is absent at the start and must stay so: a run that changes nothing does
		// not tell the queue either.
		EXPECT_FALSE(Exists(RcnamePath())) << c.pszName;
	}
}

// A hand-edited file that "check" finds wrong: --no-repair refuses with
// the findings and writes nothing; a run without it rewrites the file
// clean, says what the file held (not what the store made of it), and the
// next run changes nothing.  QZReverse and the rows after it are not
// permitted here, built-in values included: no rewrite makes them clean,
// so they stay as they are and count as no drift.
TEST_F(AdminSetTest, ADriftedFileIsRepairedOrRefused)
{
	const std::string rc = RcPath();
	const std::string drifted = "[" + Name() + "]\nMediaType=Bogus\n"
	    "PageSize=Letter\nCopies=5000\nCollate=ON\nFoo=bar\n"
	    "InputSlot=Tray1\nInputSlot=MPTray\nQZReverse=OFF\n";
	WriteFile(rc, drifted);
	const std::string kFindings[] = {
	    rc + ":2: a value this key does not have: 'MediaType=Bogus'",
	    rc + ":6: an unknown key: 'Foo=bar'",
	    rc + ":8: a key given before in this file: 'InputSlot=MPTray'",
	    rc + ":4: Copies: 5000 is outside 1..999"};
	const auto stamp = Stamp(rc);

	// The pair asked for is a good one, so the refusal can only be due to the state of the file.
	const RunResult refused = Admin({"set", Name(), "--no-repair",
	    "Duplex=DuplexTumble"});
	EXPECT_EQ(refused.nStatus, 1);
	std::string err;
	for (const std::string &finding : kFindings)
		err += finding + "\n";
	// Every finding of "check", the one no rewrite clears too.
	EXPECT_EQ(refused.err, err + rc + ":9: QZReverse: 'OFF' is not permitted; "
	    "permitted: none\nqzprintconf-admin: cannot set options: " + rc +
	    ": 5 lines the tool cannot use as written; without --no-repair, set "
	    "rewrites it clean\n");
	EXPECT_EQ(refused.out, "");
	EXPECT_EQ(Stamp(rc), stamp) << "refused: nothing written";

	// What the repair makes of the file: the later InputSlot, MPTray, wins over Tray1; Bogus and
	// 5000 fall back to the built-in Plain and 1; Foo is dropped; PageSize and Collate keep their
	// values.
	const std::string clean = SettingsText(Name(), {{"PageSize", "Letter"},
	    {"InputSlot", "MPTray"}, {"Collate", "ON"},
	    {"Duplex", "DuplexTumble"}});
	// The findings joined as JSON strings. They contain single quotes only, so nothing in them
	// needs escaping.
	std::string repaired;
	for (const std::string &finding : kFindings)
		repaired += std::string(repaired.empty() ? "" : ", ") + "\"" +
		    finding + "\"";
	const RunResult check = Admin({"set", Name(), "--check", "--json",
	    "Duplex=DuplexTumble"});
	EXPECT_EQ(check.nStatus, 0) << check.err;
	// The old values are the file's own words, Bogus and 5000, so the user sees what is lost.
	// InputSlot is missing from the changes because its last value already was MPTray; the dropped
	// line shows up under "repaired" alone.
	EXPECT_EQ(check.out, "{\"changed\": true, \"file\": \"" + RcPath() +
	    "\", \"changes\": [{\"key\": "
	    "\"MediaType\", \"old\": \"Bogus\", \"new\": \"Plain\"}, {\"key\": "
	    "\"Copies\", \"old\": \"5000\", \"new\": \"1\"}, {\"key\": "
	    "\"Duplex\", \"old\": \"None\", \"new\": \"DuplexTumble\"}], "
	    "\"repaired\": [" + repaired + "], \"before\": " +
	    JsonText(drifted) + ", \"after\": " + JsonText(clean) + "}\n");
	EXPECT_EQ(Stamp(rc), stamp) << "--check: nothing written";

	// The same request without --check, so the plain output and the file must agree with what the
	// check promised.
	const RunResult set = Admin({"set", Name(), "Duplex=DuplexTumble"});
	EXPECT_EQ(set.nStatus, 0) << set.err;
	std::string out = "MediaType: Bogus -> Plain\nCopies: 5000 -> 1\n"
	    "Duplex: None -> DuplexTumble\n";
	// The repairs follow the changes, one line each, in the order of the findings.
	for (const std::string &finding : kFindings)
		out += "repaired " + finding + "\n";
	EXPECT_EQ(set.out, out);
	EXPECT_EQ(ReadFile(rc), clean);

	const auto after = Stamp(rc);
	const RunResult again = Admin({"set", Name(), "--json",
	    "Duplex=DuplexTumble"});
	EXPECT_EQ(again.nStatus, 0) << again.err;
	// An rfind from position 0 finds the text only at the very start, so this tests how the output
	// begins; the texts before and after that follow are left out.
	EXPECT_EQ(again.out.rfind("{\"changed\": false, \"file\": \"" + RcPath() +
	    "\", \"changes\": [], \"repaired\": [], ", 0), 0u) << again.out;
	// The line with QZReverse is still in the file and still a finding of check, yet --no-repair
	// passes now: only lines that a rewrite would clear make it refuse. Otherwise a strict run
	// could not succeed on this printer at all.
	const RunResult strict = Admin({"set", Name(), "--no-repair",
	    "Duplex=DuplexTumble"});
	EXPECT_EQ(strict.nStatus, 0) << strict.err;
	EXPECT_EQ(strict.out, "no change\n");
	EXPECT_EQ(Stamp(rc), after) << "a run after the repair writes nothing";
}

TEST_F(AdminSetTest, RefusedPairsNameKeyValueAndWhatIsPermitted)
{
	const std::string before = ReadFile(RcPath());
	struct Case {
		std::vector<std::string> pairs;
		int nStatus;
		std::string err;
	};
	const std::string kMedia = "permitted: Plain Thin Thick Recycled Label";
	// The status tells scripts the kind of refusal: 2 for a word, key or number that cannot be
	// understood, 11 for a word the row has but this printer does not permit, 12 for a number out
	// of range. So thik gives 2 and Glossy 11, and glossy is first turned into the row's own
	// spelling. The pair is split at its first equals sign, blanks are not trimmed, and an unknown
	// key longer than 200 characters is cut. An escape character is printed as the text \x1b, so
	// it cannot act on the terminal.
	const Case kCases[] = {
		{{"MediaType=thik"}, 2, "MediaType: 'thik' is not permitted; " + kMedia},
		{{"MediaType=Glossy"}, 11, "MediaType: 'Glossy' is not permitted; " +
		    kMedia},
		{{"mediatype=glossy"}, 11, "MediaType: 'Glossy' is not permitted; " +
		    kMedia},
		{{"Collate=1"}, 2, "Collate: '1' is not permitted; permitted: OFF ON"},
		{{"MediaType= Thick"}, 2, "MediaType: ' Thick' is not permitted; " +
		    kMedia},
		{{"Copies=1000"}, 12, "Copies: 1000 is outside 1..999"},
		{{"Copies=abc"}, 2, "Copies: 'abc' is not a number"},
		{{"Copies=12abc"}, 2, "Copies: '12abc' is not a number"},
		{{"Copies="}, 2, "Copies: '' is not a number"},
		{{"RedKey=1"}, 12, "RedKey: 1 is outside 0..0"},
		{{"Language=canada"}, 2, "Language cannot be set"},
		{{"mediatyp=Thick"}, 2, "unknown key: 'mediatyp' (did you mean "
		    "MediaType?)"},
		{{"Copeis=2"}, 2, "unknown key: 'Copeis' (did you mean Copies?)"},
		{{"=Thick"}, 2, "unknown key: ''"},
		{{"MediaType"}, 2, "expected KEY=VALUE: 'MediaType'"},
		{{"Media/Type=x"}, 2, "unknown key: 'Media/Type' (did you mean "
		    "MediaType?)"},
		{{"MediaType=Thick=Thin"}, 2, "MediaType: 'Thick=Thin' is not "
		    "permitted; " + kMedia},
		{{"MediaType=Th\x1b[2Jick"}, 2, "MediaType: 'Th\\x1b[2Jick' is not "
		    "permitted; " + kMedia},
		{{std::string(300, 'K') + "=1"}, 2, "unknown key: '" +
		    std::string(200, 'K') + "...'"},
		{{"MediaType=Thick", "Copies=0"}, 12, "Copies: 0 is outside 1..999"},
	};
	// The file is not put back between rows, because every refusal has to leave it as it was. The
	// last row has a good pair before the bad one: the pairs are applied together or not at all.
	for (const Case &c : kCases) {
		std::vector<std::string> args{"set", Name()};
		args.insert(args.end(), c.pairs.begin(), c.pairs.end());
		const RunResult result = Admin(args);
		EXPECT_EQ(result.nStatus, c.nStatus) << c.err;
		EXPECT_EQ(result.err, "qzprintconf-admin: " + c.err + "\n");
		EXPECT_EQ(result.out, "") << c.err;
		EXPECT_EQ(ReadFile(RcPath()), before) << c.err;
		// A refused run must not tell the queue either.
		EXPECT_FALSE(Exists(RcnamePath())) << c.err;
	}
}

// --reset: keys (named as set names them) back to the built-in table's
// values, reported, checked and refused as set's pairs are.
TEST_F(AdminSetTest, ResetTakesKeysBackToTheirBuiltInValues)
{
	// Moves three keys away from their built-in values, so a reset can be told from a key left
	// alone.
	const RunResult set = Admin({"set", Name(), "MediaType=Thick", "pt=Letter",
	    "Copies=7"});
	ASSERT_EQ(set.nStatus, 0) << set.err;
	const std::string before = ReadFile(RcPath());
	struct Case {
		std::vector<std::string> args;
		int nStatus;
		std::string out, err;
		std::map<std::string, std::string> set;  // null: the file unchanged
	};
	// A marker for "the file as it was". An empty map cannot serve, since it already stands for a
	// file with the built-in values; a map with an empty key matches no real expectation.
	const std::map<std::string, std::string> kUnchanged{{"", ""}};
	// Resetting MediaType and Copies leaves PageSize at Letter, and the next row leaves the other
	// two: keys not named keep their values. Collate is at its built-in value already and gets no
	// line. One unknown key refuses the whole run, also when a good key comes before it.
	const Case kCases[] = {
		{{"--reset", "mediatype", "Copies"}, 0, "MediaType: Thick -> Plain\n"
		    "Copies: 7 -> 1\n", "", {{"PageSize", "Letter"}}},
		{{"--reset", "-PT", "Collate"}, 0, "PageSize: Letter -> A4\n", "",
		    {{"MediaType", "Thick"}, {"Copies", "7"}}},
		{{"--reset", "Collate"}, 0, "no change\n", "", kUnchanged},
		{{"--check", "--reset", "md"}, 0, "would change MediaType: Thick -> "
		    "Plain\n", "", kUnchanged},
		{{"--reset", "Copeis"}, 2, "", "unknown key: 'Copeis' (did you mean "
		    "Copies?)", kUnchanged},
		{{"--reset", "MediaType", "Copeis"}, 2, "", "unknown key: 'Copeis' "
		    "(did you mean Copies?)", kUnchanged},
		{{"--reset"}, 2, "", "nothing to reset: give the keys to reset after "
		    "the printer", kUnchanged},
		{{"--reset", "Copies", "MediaType=Plain"}, 2, "", "--reset takes "
		    "keys, not KEY=VALUE pairs: 'MediaType=Plain' (set it in a run of "
		    "its own)", kUnchanged},
	};
	for (const Case &c : kCases) {
		WriteFile(RcPath(), before);
		std::vector<std::string> args{"set", Name()};
		args.insert(args.end(), c.args.begin(), c.args.end());
		const RunResult result = Admin(args);
		EXPECT_EQ(result.nStatus, c.nStatus) << c.args.back();
		EXPECT_EQ(result.out, c.out) << c.args.back();
		// A refusal has one line with the program's name in front; a run that succeeds must leave
		// standard error empty.
		EXPECT_EQ(result.err, c.err.empty() ? "" : "qzprintconf-admin: " +
		    c.err + "\n") << c.args.back();
		EXPECT_EQ(ReadFile(RcPath()), c.set == kUnchanged ? before :
		    SettingsText(Name(), c.set)) << c.args.back();
	}

	// A built-in value the capability file does not permit: refused as a
	// pair of that value is, naming the key; nothing written.
	std::string func = ReadFile(FuncPath());
	// Cuts Plain, the built-in value of MediaType, out of the permitted words: "MediaType={Plain,"
	// becomes "MediaType={". The assertion comes first because replace throws when the text is not
	// found.
	const std::string kPlainToo = "MediaType={Plain,";
	const std::size_t nAt = func.find(kPlainToo);
	ASSERT_NE(nAt, std::string::npos);
	func.replace(nAt, kPlainToo.size(), "MediaType={");
	WriteFile(FuncPath(), func);
	WriteFile(RcPath(), before);
	const RunResult refused = Admin({"set", Name(), "--reset", "MediaType"});
	// 11 is the status set gives for a known word that is not permitted, so a reset is no way
	// round the capability file.
	EXPECT_EQ(refused.nStatus, 11);
	EXPECT_EQ(refused.err, "qzprintconf-admin: MediaType: 'Plain' is not "
	    "permitted; permitted: Thin Thick Recycled Label\n");
	EXPECT_EQ(ReadFile(RcPath()), before);
}

TEST_F(AdminSetTest, ShowJsonGivesEveryOptionEscaped)
{
	// A section name with a quote, a backslash and a control character.
	std::string rc = DefaultSettings("Q\"\\\x01z");
	// Copies gets a value other than the built-in one, so the 3 below must have been read from the
	// file.
	rc.replace(rc.find("Copies=1"), 8, "Copies=3");
	WriteFile(RcPath(), rc);
	const RunResult shown = Admin({"show", Name(), "--json"});
	ASSERT_EQ(shown.nStatus, 0) << shown.err;
	// Parts of the answer, one for each kind of row: a list with its words, a word that is not
	// permitted, a range whose numbers have no quotes, a row of kind none, and a fixed row with
	// null for its option. The first part also shows the section name with its quote, backslash
	// and control character escaped.
	const std::string expected[] = {
		"{\"printer\": \"" + Name() + "\", \"settings_file\": \"" + RcPath() +
		    "\", \"section\": \"Q\\\"\\\\\\u0001z\", \"queue_settings_file\": \"" +
		    RcPath() + "\", \"options\": [",
		"{\"key\": \"MediaType\", \"option\": \"-md\", \"kind\": \"list\", "
		"\"value\": \"Plain\", \"choices\": [{\"word\": \"Plain\", \"label\": "
		"\"Plain Paper\", \"permitted\": true}, {\"word\": \"Thin\"",
		"{\"word\": \"Thicker\", \"label\": \"Thicker Paper\", \"permitted\": "
		"false}",
		"{\"key\": \"Copies\", \"option\": \"-copies\", \"kind\": \"range\", "
		"\"value\": 3, \"min\": 1, \"max\": 999}",
		"{\"key\": \"QZSkipBlank\", \"option\": \"-sb\", \"kind\": \"none\"",
		"{\"key\": \"Language\", \"option\": null, \"kind\": \"fixed\", "
		"\"value\": \"us\"",
	};
	for (const std::string &part : expected)
		EXPECT_NE(shown.out.find(part), std::string::npos) << part;
	EXPECT_EQ(shown.out.back(), '\n');
	// The raw control byte may not appear anywhere in the output, not just in the section name.
	EXPECT_EQ(shown.out.find('\x01'), std::string::npos);
}

// Whatever bytes a file holds, show --json is valid UTF-8: a byte that is
// not part of a well-formed sequence comes out as the Latin-1 code point.
TEST_F(AdminSetTest, ShowJsonIsValidUtf8WhateverTheBytes)
{
	struct Case {
		const char *pszName;
		std::string bytes;
		std::string json;
	};
	const Case kCases[] = {
		{"well-formed, two to four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
		    "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
		{"overlong slash", "\xc0\xaf", "\\u00c0\\u00af"},
		{"overlong three bytes", "\xe0\x80\xaf", "\\u00e0\\u0080\\u00af"},
		{"overlong four bytes", "\xf0\x80\x80\xaf",
		    "\\u00f0\\u0080\\u0080\\u00af"},
		{"surrogate", "\xed\xa0\x80", "\\u00ed\\u00a0\\u0080"},
		{"above U+10FFFF", "\xf4\x90\x80\x80",
		    "\\u00f4\\u0090\\u0080\\u0080"},
		{"F5 to FF", "\xf5\xff", "\\u00f5\\u00ff"},
		{"cut short", "a\xe2\x82", "a\\u00e2\\u0082"},
		{"lone continuation", "\x80", "\\u0080"},
	};
	for (const Case &c : kCases) {
		// The section name is the place for the bytes, because it may hold any text and show gives
		// it back as it stands.
		WriteFile(RcPath(), DefaultSettings(c.bytes));
		const RunResult shown = Admin({"show", Name(), "--json"});
		ASSERT_EQ(shown.nStatus, 0) << c.pszName << ": " << shown.err;
		EXPECT_NE(shown.out.find("\"section\": \"" + c.json + "\""),
		    std::string::npos) << c.pszName << ": " << shown.out.substr(0, 300);
	}
}

TEST_F(AdminSetTest, ShowSaysWhatTheQueueReads)
{
	const std::string other = scratch_ / "other.rc";
	WriteFile(other, DefaultSettings(Name()));
	// Running the printer's tool with -rcfile on another file is what makes the jobs of this user
	// read that file.
	ASSERT_EQ(Run({"-rcfile", other, "-md", "Thin"}).nStatus, 0);
	const RunResult shown = Admin({"show", Name()});
	ASSERT_EQ(shown.nStatus, 0) << shown.err;
	// Only that user's jobs read it; every other job reads the printer's own.
	EXPECT_NE(shown.out.find("Queue reads: " + RcPath() + " for every job "
	    "but "), std::string::npos) << shown.out;
	EXPECT_NE(shown.out.find("'s jobs read " + other + ", not the printer's "
	    "own settings file\n"), std::string::npos) << shown.out;

	// A FIFO named in the rcname file is never opened: the queue falls back.
	const std::string fifo = scratch_ / "fifo";
	// Opening a FIFO for reading waits for a writer, so a command that opened it would hang here
	// instead of failing.
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
	WriteFile(RcnamePath(), fifo);
	WriteFile(RcPath(), DefaultSettings("Other"));
	const RunResult fallback = Admin({"show", Name()});
	// The line end directly after the path matters: with the FIFO ignored, there must be no "for
	// every job but" exception.
	EXPECT_NE(fallback.out.find("Queue reads: " + RcPath() + "\n"),
	    std::string::npos);
	EXPECT_NE(fallback.out.find("Warning: the settings file's section is "
	    "[Other], not [" + Name() + "]\n"), std::string::npos);
}

TEST_F(AdminSetTest, GetTakesSeveralKeys)
{
	// The values come one to a line in the order asked for, so a script can read them by position.
	// Language can be read although set refuses it.
	const RunResult got = Admin({"get", Name(), "Copies", "MediaType",
	    "Language"});
	EXPECT_EQ(got.nStatus, 0);
	EXPECT_EQ(got.out, "1\nPlain\nus\n");
	const RunResult bad = Admin({"get", Name(), "Copies", "Bogus"});
	EXPECT_EQ(bad.nStatus, 2);
	// One unknown key suppresses the good value before it as well, so a script does not take a
	// short answer for a full one.
	EXPECT_EQ(bad.out, "");
	EXPECT_EQ(bad.err, "qzprintconf-admin: unknown key: 'Bogus'\n");
}

TEST_F(AdminSetTest, AddRefusesWhatIsNotAPrinterFile)
{
	// 2 << 20 bytes are 2 MiB, twice the limit of 1024 KiB that the message names.
	WriteFile(scratch_ / "huge", std::string(2 << 20, '#'));
	// The length is given because the text ends in two zero bytes, which a plain literal would cut
	// off. The literal is split after \x7f because the E that follows is a hexadecimal digit and
	// would be read as part of the escape.
	WriteFile(scratch_ / "noise", std::string("\x7f" "ELF\x02\x01\x01\0\0", 9));
	const std::string kNotCapability = " is not a capability file: it has no "
	    "[SelectionItem] section with a known key (were the two files given "
	    "in the wrong order?)\n";
	struct Case {
		const char *pszName;
		std::string func, rc;
		int nStatus;
		std::string err;
	};
	// A file that can be read but is of the wrong kind gives 2, with a hint about swapped
	// arguments; one that cannot be taken in at all gives 1. A file under /proc looks like a
	// regular file, so the file system it lies on has to be looked at too.
	const Case kCases[] = {
		{"swapped", scratch_ / "rc", scratch_ / "func", 2,
		    "qzprintconf-admin: " + (scratch_ / "rc") + kNotCapability},
		{"binary", scratch_ / "noise", scratch_ / "rc", 2,
		    "qzprintconf-admin: " + (scratch_ / "noise") + kNotCapability},
		{"oversized", scratch_ / "huge", scratch_ / "rc", 1,
		    "qzprintconf-admin: cannot read " + (scratch_ / "huge") +
		    ": larger than 1024 KiB\n"},
		{"a folder", scratch_.Path(), scratch_ / "rc", 1,
		    "qzprintconf-admin: cannot read " + scratch_.Path() +
		    ": not a regular file\n"},
		{"on a pseudo file system", "/proc/kallsyms", scratch_ / "rc", 1,
		    "qzprintconf-admin: cannot read /proc/kallsyms: not a stored "
		    "file (it lies on a pseudo file system)\n"},
	};
	for (const Case &c : kCases) {
		const RunResult result = Admin({"add", fresh_, c.func, c.rc});
		EXPECT_EQ(result.nStatus, c.nStatus) << c.pszName;
		EXPECT_EQ(result.err, c.err) << c.pszName;
		// Neither the printer's folder nor its instance in bin may be left by a refused add, or
		// the next try would find the name taken.
		EXPECT_FALSE(Exists(std::string(QZ_TEST_PRINTERS_ROOT) + "/" + fresh_))
		    << c.pszName;
		EXPECT_FALSE(Exists(bin_ + "/qzprintconf_" + fresh_)) << c.pszName;
	}
}

TEST_F(AdminSetTest, RemovePurgeTakesThePrinterFilesToo)
{
	ASSERT_EQ(Admin({"add", fresh_, scratch_ / "func", scratch_ / "rc"}).nStatus,
	    0);
	const RunResult removed = Admin({"remove", fresh_, "--purge"});
	EXPECT_EQ(removed.nStatus, 0) << removed.err;
	EXPECT_FALSE(Exists(bin_ + "/qzprintconf_" + fresh_));
	EXPECT_FALSE(Exists(std::string(QZ_TEST_PRINTERS_ROOT) + "/" + fresh_));
	// The surest sign that nothing was left behind is that the name is free again, since add
	// refuses a folder that already exists.
	EXPECT_EQ(Admin({"add", fresh_, scratch_ / "func", scratch_ / "rc"}).nStatus,
	    0) << "the printer can be added again";
}

// A purge takes what add and the setting runs made, the rcname file too,
// also after the instance is gone; what it did not make stays and is named,
// and add refuses the folder that holds it.
TEST_F(AdminSetTest, PurgeNamesWhatItDidNotMake)
{
	ASSERT_EQ(Admin({"add", fresh_, scratch_ / "func", scratch_ / "rc"}).nStatus,
	    0);
	// Written out here because the path wanted is that of fresh_, not of the fixture's own
	// printer.
	const std::string rcname = std::string(QZ_TEST_RCNAME_DIR) + "/lprng_" +
	    fresh_ + "_rcname";
	// A set that changes something writes the rcname file, which the purge then has to find. The
	// assertion after it makes sure that its absence later is the purge's work.
	ASSERT_EQ(Admin({"set", fresh_, "Copies=2"}).nStatus, 0);
	ASSERT_TRUE(Exists(rcname));
	const std::string inf = FreshInf();
	// Two strangers in the folder: the first has the name pattern of the tool's own temporary
	// files and is taken by the purge, the second does not and must be kept.
	WriteFile(inf + "/qz" + fresh_ + "rc.qztmp.Ab12Cd", "left by a killed run");
	WriteFile(inf + "/notes.txt", "the administrator's");
	ASSERT_EQ(Admin({"remove", fresh_}).nStatus, 0);
	const RunResult purged = Admin({"remove", fresh_, "--purge"});
	// The purge goes as far as it can and then reports failure, so that a script does not take the
	// printer for wholly gone.
	EXPECT_EQ(purged.nStatus, 1);
	EXPECT_EQ(purged.err, "qzprintconf-admin: not removed, not made by "
	    "qzprintconf: " + inf + "/notes.txt\n");
	EXPECT_EQ(ListDir(inf), std::vector<std::string>{"notes.txt"});
	EXPECT_FALSE(Exists(rcname));
	EXPECT_NE(purged.out.find("removed " + rcname + "\n"), std::string::npos);
	// What stays keeps the printer's name taken, and add says where.
	const RunResult readded = Admin({"add", fresh_, scratch_ / "func",
	    scratch_ / "rc"});
	EXPECT_EQ(readded.nStatus, 3);
	EXPECT_EQ(readded.err, "qzprintconf-admin: printer folder already exists: " +
	    std::string(QZ_TEST_PRINTERS_ROOT) + "/" + fresh_ + " (it holds no "
	    "printer; remove or move what it holds)\n");
	// The refused add may not put its files beside what was kept.
	EXPECT_EQ(ListDir(inf), std::vector<std::string>{"notes.txt"});
	::unlink((inf + "/notes.txt").c_str());
	// With the kept file out of the way, a repeated purge finishes the job and the folder goes
	// too.
	EXPECT_EQ(Admin({"remove", fresh_, "--purge"}).nStatus, 0);
	EXPECT_FALSE(Exists(std::string(QZ_TEST_PRINTERS_ROOT) + "/" + fresh_));
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

// What cannot be written is named with its cause.  The rcname file only
// tells the queue: the printer's own settings are set without it.
TEST_F(AdminSetTest, AFailedWriteSaysWhichFileAndWhy)
{
	struct Case {
		const char *pszName;
		std::string blocked;  // a folder planted here
		const char *pszPair;
		int nStatus;
		std::string err;
		const char *pszMedia;  // in the settings file afterwards
	};
	// The rows depend on their order: the first succeeds and leaves Thick in the file, and the two
	// after it ask for Thin and must leave Thick as it is. Only the rcname file may fail with
	// status 0 and a warning.
	const Case kCases[] = {
		{"rcname file", RcnamePath(), "MediaType=Thick", 0,
		    "qzprintconf-admin: warning: the queue was not told: " +
		    RcnamePath() + ": Is a directory\n", "Thick"},
		{"backup", RcPath() + ".old", "MediaType=Thin", 1,
		    "qzprintconf-admin: cannot set options: " + RcPath() +
		    ".old: File exists\n", "Thick"},
		{"lock file", RcPath() + ".qzlock", "MediaType=Thin", 1,
		    "qzprintconf-admin: cannot set options: cannot lock " + RcPath() +
		    ".qzlock: not a regular file\n", "Thick"},
	};
	for (const Case &c : kCases) {
		// A folder at the path makes the write fail for root as well, where taking away
		// permissions would not. The folder inside keeps it from being empty, so it cannot simply
		// be removed or renamed over.
		MakeDirs(c.blocked + "/keep");
		const RunResult result = Admin({"set", Name(), c.pszPair});
		EXPECT_EQ(result.nStatus, c.nStatus) << c.pszName;
		EXPECT_EQ(result.err, c.err) << c.pszName;
		// The line ends on both sides make sure that a whole line is matched, not part of another
		// key or value.
		EXPECT_NE(ReadFile(RcPath()).find(std::string("\nMediaType=") +
		    c.pszMedia + "\n"), std::string::npos) << c.pszName;
		// Clears the obstacle, so the next row fails for its own reason and not for this one.
		RemoveTree(c.blocked);
	}
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

// A backup that a killed run left beside the settings file goes with the
// next run that takes the lock, whether or not it writes; a check takes no
// lock and leaves it.
TEST_F(AdminSetTest, ARunThatWritesNothingRemovesAStaleBackup)
{
	struct Case {
		const char *pszName;
		bool bAdmin;
		std::vector<std::string> args;
		int nStatus;
		bool bRemoved;
	};
	// The refused pair shows the order of steps in the tool: it exits with 2, but the lock was
	// taken and the backup cleared by then. The last row asks for a real change, so it is --check
	// and not the lack of a change that keeps the backup.
	const Case kCases[] = {
		{"set, no change", true, {"set", Name(), "MediaType=Plain"}, 0, true},
		{"the tool, a refused pair", false, {"-md", "Bogus"}, 2, true},
		{"set --check", true, {"set", Name(), "--check", "MediaType=Thick"}, 0,
		    false},
	};
	const std::string backup = RcPath() + ".old";
	const std::string before = ReadFile(RcPath());
	for (const Case &c : kCases) {
		// Planted anew for each row, because the rows before may have removed it.
		WriteFile(backup, before);
		const RunResult result = c.bAdmin ? Admin(c.args) : Run(c.args);
		EXPECT_EQ(result.nStatus, c.nStatus) << c.pszName << ": " << result.err;
		EXPECT_EQ(Exists(backup), !c.bRemoved) << c.pszName;
		// The stale backup is thrown away, not put back: the settings file must hold its own text
		// afterwards.
		EXPECT_EQ(ReadFile(RcPath()), before) << c.pszName;
	}
}

} // namespace
} // namespace qztest
