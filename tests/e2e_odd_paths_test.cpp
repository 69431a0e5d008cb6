// Paths that name something other than a regular file: the capability file,
// the settings file (its own path or "-rcfile") and, in tracing builds, the
// trace log.  Each run ends promptly with its message and status, and the
// node is left as it was.
#include "odd_nodes.h"
#include "printer_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

class OddPathTest : public PrinterTest {
protected:
	// Puts a node of `kind` at `path` (replacing the file there); false when
	// this user cannot make one (a device node needs root).
	bool Plant(OddNode kind, const std::string &path)
	{
		(void)::unlink(path.c_str());
		return MakeOddNode(kind, path);
	}
};

TEST_F(OddPathTest, CapabilityAndSettingsPathsAreRefusedWithoutBlocking)
{
	struct Case {
		const char *pszWhere;
		bool bCapability;
		std::vector<std::string> args;
	};
	const std::vector<Case> kCases = {
		{"capability file, usage run", true, {}},
		{"capability file, setting run", true, {"-md", "Thick"}},
		{"settings file, usage run", false, {}},
		{"settings file, setting run", false, {"-md", "Thick"}},
	};
	for (const OddNode kind : kOddNodes) {
		for (const Case &c : kCases) {
			const std::string path = c.bCapability ? FuncPath() : RcPath();
			const std::string what = std::string(c.pszWhere) + ", " +
			    OddNodeName(kind);
			if (!Plant(kind, path)) {
				std::printf("SKIP: %s (needs root)\n", what.c_str());
				continue;
			}
			struct stat before;
			ASSERT_EQ(::lstat(path.c_str(), &before), 0) << what;
			const RunResult result = Run(c.args);
			EXPECT_EQ(result.nStatus, 1) << what;
			EXPECT_EQ(result.err, "Error: " + path + " :cannot open file !!\n")
			    << what;
			struct stat after;
			ASSERT_EQ(::lstat(path.c_str(), &after), 0) << what;
			EXPECT_EQ(after.st_ino, before.st_ino) << what;
			EXPECT_EQ(after.st_mode, before.st_mode) << what;
			EXPECT_FALSE(Exists(RcnamePath())) << what;
			RemoveTree(path);
			WriteFile(FuncPath(), kSampleFunc);
			WriteFile(RcPath(), DefaultSettings(Name()));
		}
	}
}

TEST_F(OddPathTest, RcfileNamingANodeIsRefused)
{
	std::vector<std::pair<std::string, std::string>> nodes = {
		{"/dev/zero", "/dev/zero"}};
	for (const OddNode kind : kOddNodes) {
		const std::string path = scratch_ / OddNodeName(kind);
		if (Plant(kind, path))
			nodes.emplace_back(OddNodeName(kind), path);
	}
	for (const auto &[what, path] : nodes) {
		const std::string before = ReadFile(RcPath());
		const RunResult result = Run({"-rcfile", path, "-md", "Thick"});
		EXPECT_EQ(result.nStatus, 1) << what;
		EXPECT_EQ(result.err, "Error: " + path + " :cannot open file !!\n")
		    << what;
		EXPECT_FALSE(IsRegularFile(path)) << what;
		EXPECT_EQ(ReadFile(RcPath()), before) << what;
	}
}

TEST_F(OddPathTest, RelativeRcfileIsRecordedAsAnAbsolutePath)
{
	const std::string rc = scratch_ / "mine.rc";
	WriteFile(rc, DefaultSettings(Name()));
	RunOptions options;
	options.workDir = scratch_.Path();
	const RunResult result = Run({"-rcfile", "mine.rc", "-md", "Thin"},
	    options);
	EXPECT_EQ(result.nStatus, 0) << result.err;
	EXPECT_EQ(ReadFile(RcnamePath()), rc);
	EXPECT_NE(ReadFile(rc).find("MediaType=Thin\n"), std::string::npos);
}

} // namespace
} // namespace qztest
