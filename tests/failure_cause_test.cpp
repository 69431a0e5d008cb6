// The cause of a failure survives: which call failed and why reaches the
// trace behind the fixed "cannot open file" line, and errno is what the
// failing call left, whatever cleanup ran after it.
#include "durable_file.h"
#include "failure.h"
#include "qzfiletool.h"
#include "store_fixture.h"
#include "trace_capture.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qztest {
namespace {

class FailureCauseTest : public StoreTest {};

TEST_F(FailureCauseTest, TheTraceSaysWhichCallFailedAndWhy)
{
	MakeDirs(scratch_ / "folder");
	MakeDirs(scratch_ / "full/rc");  // a folder where the settings file goes
	WriteFile(scratch_ / "full/rc/keep", "");
	struct Case {
		const char *pszName;
		int (*pOperation)(const std::string &path);
		std::string path;
		std::string traced;
	};
	const auto Load = [](const std::string &path) {
		return LoadRcFile(path.c_str(), &g_RcInfo);
	};
	const auto Write = [](const std::string &path) {
		return WriteRcFile(path.c_str(), &g_RcInfo);
	};
	const Case kCases[] = {
		{"missing", Load, scratch_ / "missing",
		    "ReportError: open: No such file or directory\n"},
		{"a folder", Load, scratch_ / "folder",
		    "ReportError: open (type check): not a regular file\n"},
		{"no folder to write in", Write, scratch_ / "none/rc",
		    "ReportError: mkostemp: No such file or directory\n"},
		{"a folder in the way", Write, scratch_ / "full/rc",
		    "ReportError: rename: Is a directory\n"},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.pszName);
		ClearTrace();
		testing::internal::CaptureStderr();
		EXPECT_EQ(c.pOperation(c.path), ERR_OPEN_FILE);
		EXPECT_EQ(testing::internal::GetCapturedStderr(),
		    "Error: " + c.path + " :cannot open file !!\n");
		EXPECT_EQ(TraceText(), c.traced);
	}
	ClearTrace();
	testing::internal::CaptureStderr();
	ReportError(ERR_OPEN_FILE, "again");
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(TraceText(), "") << "a cause is traced once";
}

TEST_F(FailureCauseTest, ErrnoIsKeptAcrossCleanup)
{
	// The rename fails; the temporary file is removed after it, and that
	// successful unlink must not be what the caller sees.
	MakeDirs(scratch_ / "target");
	WriteFile(scratch_ / "target/keep", "");
	errno = 0;
	EXPECT_EQ(qz::ReplaceFileDurably((scratch_ / "target").c_str(), "new",
	    {0644}), -1);
	EXPECT_EQ(errno, EISDIR);
	EXPECT_STREQ(qz::LastFailure().pszCall, "rename");
	EXPECT_EQ(qz::LastFailure().nErrno, EISDIR);
	EXPECT_EQ(ListDir(scratch_.Path()), std::vector<std::string>{"target"});
}

TEST_F(FailureCauseTest, DescriptionsForPeople)
{
	// Each cause with words of its own, a syscall's errno, and how a
	// message says it: with the call where the errno alone hides the step,
	// bare where the path and the words say everything.
	struct Case {
		qz::Failure failure;
		const char *pszText;   // DescribeFailure()
		const char *pszCause;  // DescribeCause()
	};
	const Case kCases[] = {
		{{qz::kCallTypeCheck, EINVAL}, "not a regular file",
		    "not a regular file"},
		{{qz::kCallLockWait, EINTR}, "locked by another writer past the "
		    "time limit", "locked by another writer past the time limit"},
		{{qz::kCallLinkOwner, ELOOP}, "a symbolic link owned by another user",
		    "a symbolic link owned by another user"},
		{{qz::kCallReplaced, EAGAIN}, "replaced by another file while it "
		    "was opened", "replaced by another file while it was opened"},
		{{qz::kCallNoProc, ENOENT}, "cannot be checked without /proc "
		    "mounted", "cannot be checked without /proc mounted"},
		{{qz::kCallPseudoFile, ENOENT}, "not a stored file (it lies on a "
		    "pseudo file system)", "not a stored file (it lies on a pseudo "
		    "file system)"},
		{{qz::kCallTooLarge, EFBIG}, "larger than the limit",
		    "larger than the limit"},
		{{qz::kCallFilterUser, EACCES}, "the print filter's user cannot "
		    "read it", "the print filter's user cannot read it"},
		{{qz::kCallNotAPath, EINVAL}, "does not hold one absolute path",
		    "does not hold one absolute path"},
		// Only the type check is "not a regular file"; EINVAL from a call
		// is that call's.
		{{"rename", EINVAL}, "Invalid argument", "rename: Invalid argument"},
		{{"open", EINVAL}, "Invalid argument", "Invalid argument"},
		// The steps after an open: the errno alone hides which failed.
		{{"fsync", EIO}, "Input/output error", "fsync: Input/output error"},
		{{"write", ENOSPC}, "No space left on device",
		    "write: No space left on device"},
		{{"fchmod", EPERM}, "Operation not permitted",
		    "fchmod: Operation not permitted"},
		{{"flock", ENOLCK}, "No locks available", "flock: No locks available"},
		{{"rename", EACCES}, "Permission denied", "rename: Permission denied"},
		// Opening or looking at the path: its name and the errno suffice.
		{{"open", EACCES}, "Permission denied", "Permission denied"},
		{{"lstat", EACCES}, "Permission denied", "Permission denied"},
		// An errno that says the path's own state, whatever the call.
		{{"rename", EISDIR}, "Is a directory", "Is a directory"},
		{{"mkdir", ENOTDIR}, "Not a directory", "Not a directory"},
		{{"link", EEXIST}, "File exists", "File exists"},
		{{"mkostemp", ENOENT}, "No such file or directory",
		    "No such file or directory"},
		// Nothing recorded: the errno, bare.
		{{nullptr, EIO}, "Input/output error", "Input/output error"},
	};
	for (const Case &c : kCases) {
		SCOPED_TRACE(c.failure.pszCall == nullptr ? "(none)" :
		    c.failure.pszCall);
		EXPECT_STREQ(qz::DescribeFailure(c.failure), c.pszText);
		EXPECT_EQ(qz::DescribeCause(c.failure), c.pszCause);
	}
}

} // namespace
} // namespace qztest
