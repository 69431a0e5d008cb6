// Putting files in place: creating without ever replacing.
#include "durable_create.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

TEST(CreateFileDurably, CreatesANewFileWithItsMode)
{
	ScratchDir scratch;
	const std::string path = scratch / "new";
	ASSERT_EQ(qz::CreateFileDurably(path.c_str(), "content", {0640}), 0);
	EXPECT_EQ(ReadFile(path), "content");
	EXPECT_EQ(ModeOf(path), 0640u);
	EXPECT_EQ(ListDir(scratch.Path()), std::vector<std::string>{"new"});
}

TEST(CreateFileDurably, NeverReplacesWhatIsThere)
{
	ScratchDir scratch;
	const std::string victim = scratch / "victim";
	WriteFile(victim, "precious");
	struct Case {
		const char *pszName;
		std::string path;
		void (*plant)(const std::string &path, const std::string &victim);
	};
	const Case kCases[] = {
		{"file", scratch / "file",
		    [](const std::string &p, const std::string &) {
			    WriteFile(p, "theirs");
		    }},
		{"link to a file", scratch / "link",
		    [](const std::string &p, const std::string &v) {
			    ASSERT_EQ(::symlink(v.c_str(), p.c_str()), 0);
		    }},
		{"dangling link", scratch / "dangling",
		    [](const std::string &p, const std::string &) {
			    ASSERT_EQ(::symlink("/nonexistent/x", p.c_str()), 0);
		    }},
	};
	for (const Case &c : kCases) {
		c.plant(c.path, victim);
		struct stat before;
		ASSERT_EQ(::lstat(c.path.c_str(), &before), 0);
		errno = 0;
		EXPECT_EQ(qz::CreateFileDurably(c.path.c_str(), "ours", {0644}), -1)
		    << c.pszName;
		EXPECT_EQ(errno, EEXIST) << c.pszName;
		struct stat after;
		ASSERT_EQ(::lstat(c.path.c_str(), &after), 0);
		EXPECT_EQ(after.st_ino, before.st_ino) << c.pszName;
	}
	EXPECT_EQ(ReadFile(victim), "precious");
	EXPECT_EQ(ReadFile(scratch / "file"), "theirs");
	EXPECT_EQ(ListDir(scratch.Path()).size(), 4u) << "no temporary file left";
}

} // namespace
} // namespace qztest
