// Every --json report of the admin command parses as JSON, whatever bytes
// its printer's files, its user names, its job options and the rcname
// file hold, and gives the bytes that it reports back as they were.  A real
// parser (python3's json module) reads each report, as the collection's
// modules do.
#include "admin_fixture.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace qztest {
namespace {

// Quotes, a backslash, control characters, invalid UTF-8 (a stray byte,
// an overlong sequence, a surrogate, a sequence cut short), a well-formed
// letter and a line separator: no white space, newline, NUL or comma, so
// it stays whole in a section name, a line of a file and a job option.
const std::string kHostile =
    "q\"b\\s\x01\x1f\x7fz\xff\xc0\xaf\xed\xa0\x80\xe2\x82\xc3\xa9\xe2\x80\xa8" "e";

// Reads argv[1] as the report, argv[2] as the bytes it must hold.  Invalid
// UTF-8 comes out as Latin-1 code points, one per byte: the bytes are read
// back that way to compare.  Exit status 0 when the report is one line of
// valid JSON holding the bytes in one of its strings.
const char kCheck[] = R"(
import codecs, json, sys
codecs.register_error('latin1', lambda e: (e.object[e.start:e.end].decode('latin-1'), e.end))
raw = open(sys.argv[1], 'rb').read()
want = open(sys.argv[2], 'rb').read().decode('utf-8', 'latin1')
if not raw.endswith(b'\n') or raw.count(b'\n') != 1:
    sys.exit('not one line')
try:
    doc = json.loads(raw.decode('utf-8'))
except ValueError as error:
    sys.exit('not JSON: %s' % error)
def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)
if want and not any(want in text for text in strings(doc)):
    sys.exit('the bytes are not in the report')
)";

std::string Me()
{
	const struct passwd *pUser = ::getpwuid(::geteuid());
	return pUser != nullptr ? pUser->pw_name : "";
}

class JsonReportTest : public AdminTest {
protected:
	struct Case {
		const char *pszWhat;
		std::function<void()> setUp;     // may be empty
		std::vector<std::string> args;   // the subcommand, then after the
		                                 // printer's name
		std::string back;  // what the report must give back; "": parses only
	};

	void SetUp() override
	{
		AdminTest::SetUp();
		me_ = Me();
		ASSERT_FALSE(me_.empty()) << "the test's user has no name";
		named_ = scratch_ / (kHostile + ".rc");
		func_ = ReadFile(FuncPath());
		rc_ = ReadFile(RcPath());
	}

	// Each case on the printer's files as SetUp() left them.
	void ExpectReports(const std::vector<Case> &cases)
	{
		if (RunProgram("/usr/bin/env", "env", {"python3", "-c", ""}).nStatus
		    != 0)
			GTEST_SKIP() << "no python3 to parse the reports";
		for (const Case &c : cases) {
			WriteFile(FuncPath(), func_);
			WriteFile(RcPath(), rc_);
			(void)::unlink(RcnamePath().c_str());
			(void)::unlink(DefaultsPath(::geteuid()).c_str());
			if (c.setUp)
				c.setUp();
			std::vector<std::string> args{c.args[0], Name()};
			args.insert(args.end(), c.args.begin() + 1, c.args.end());
			ExpectReport(Admin(args), c.back, c.pszWhat);
		}
	}

	// The report parses, and holds `back` when it is not empty.
	void ExpectReport(const RunResult &result, const std::string &back,
	    const std::string &what) const
	{
		ASSERT_EQ(result.nStatus, 0) << what << ": " << result.err.substr(0,
		    300);
		const std::string report = scratch_ / "report.json";
		const std::string bytes = scratch_ / "bytes";
		WriteFile(report, result.out);
		WriteFile(bytes, back);
		const RunResult checked = RunProgram("/usr/bin/env", "env",
		    {"python3", "-c", kCheck, report, bytes});
		EXPECT_EQ(checked.nStatus, 0) << what << ": " << checked.err <<
		    result.out.substr(0, 300);
	}

	std::function<void()> Section(const std::string &section)
	{
		return [this, section] {
			WriteFile(RcPath(), DefaultSettings(section));
		};
	}
	// The rcname file names a file of this user's, at a hostile path, that
	// holds a value the printer refuses: jobs read it, and say so.
	std::function<void()> NamedFile()
	{
		return [this] {
			const std::string text = SettingsText(Name(),
			    {{"MediaType", "Thicker"}});
			WriteFile(named_, text);
			::chmod(named_.c_str(), 0644);
			WriteFile(RcnamePath(), named_);
		};
	}
	std::function<void()> RcnameOf(const std::string &text)
	{
		return [this, text] { WriteFile(RcnamePath(), text); };
	}
	std::function<void()> LineInSettings(const std::string &line)
	{
		return [this, line] { WriteFile(RcPath(), rc_ + line + "\n"); };
	}
	// A defaults file holds 64 KiB at most: a hostile line and a long one.
	std::function<void()> OwnDefaults()
	{
		return [this] {
			WriteFile(DefaultsPath(::geteuid()), "[" + Name() + "]\n" +
			    kHostile + "\nMediaType=Thin\nJunk=" +
			    std::string(60000, 'v') + "\n");
		};
	}

	const std::string big_ = std::string(1 << 20, 'v');
	std::string me_, named_, func_, rc_;
};

TEST_F(JsonReportTest, ShowParsesAndGivesHostileBytesBack)
{
	ExpectReports({
		{"the settings file's section", Section(kHostile), {"show", "--json"},
		    kHostile},
		{"a line of 1 MiB", LineInSettings("Junk=" + big_),
		    {"show", "--json"}, ""},
		{"the rcname file names a hostile path", NamedFile(),
		    {"show", "--json"}, named_},
		{"an rcname file of 1 MiB", RcnameOf(big_), {"show", "--json"}, ""},
		{"hostile words in the capability file",
		    [this] {
			    WriteFile(FuncPath(), std::string(kSampleFunc) +
				"MediaType={" + kHostile + "}\n" + kHostile + "=" +
				big_ + "\n");
		    },
		    {"show", "--json"}, ""},
		{"hostile own defaults", OwnDefaults(), {"show", "--json"}, ""},
	});
}

TEST_F(JsonReportTest, JobParsesAndGivesHostileBytesBack)
{
	// As much as one argument can hold (execve takes 128 KiB at most).
	std::string option = "md=";
	while (option.size() < 120000)
		option += kHostile;
	ExpectReports({
		{"a hostile user", nullptr, {"job", "--json", "--user", kHostile},
		    kHostile},
		{"a hostile option", nullptr,
		    {"job", "--json", "--user", me_, "--options",
			"copies=2,md=" + kHostile + ",x"}, kHostile},
		{"an option of 120 kB", nullptr,
		    {"job", "--json", "--options", option}, option},
		{"the named file at a hostile path", NamedFile(),
		    {"job", "--json", "--user", me_}, named_},
		{"an rcname file of 1 MiB", RcnameOf(big_),
		    {"job", "--json", "--user", me_}, ""},
		{"hostile own defaults", OwnDefaults(),
		    {"job", "--json", "--user", me_}, ""},
	});
}

TEST_F(JsonReportTest, SetParsesAndGivesHostileBytesBack)
{
	ExpectReports({
		{"the file's hostile section", Section(kHostile),
		    {"set", "--json", "MediaType=Thick"}, kHostile},
		{"a line of 1 MiB", LineInSettings("Junk=" + big_),
		    {"set", "--json", "--check", "MediaType=Thick"}, "Junk=" + big_},
		{"a hostile line", LineInSettings(kHostile),
		    {"set", "--json", "Copies=3"}, kHostile},
	});
}

TEST_F(JsonReportTest, DefaultsParsesAndGivesHostileBytesBack)
{
	ExpectReports({
		{"show: the named file at a hostile path", NamedFile(),
		    {"defaults", "--json"}, named_},
		{"show: an rcname file of 1 MiB", RcnameOf(big_),
		    {"defaults", "--json"}, ""},
		{"show: hostile own defaults", OwnDefaults(), {"defaults", "--json"},
		    ""},
		{"set, over hostile own defaults", OwnDefaults(),
		    {"defaults", "--json", "MediaType=Thick"}, ""},
		{"reset, hostile own defaults", OwnDefaults(),
		    {"defaults", "--json", "--reset"}, ""},
	});
}

} // namespace
} // namespace qztest
