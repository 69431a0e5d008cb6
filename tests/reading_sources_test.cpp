// What the readers take: one bounded read, a file of the kernel's own never
// taken for a stored one, and the store fed from a descriptor or from text
// exactly as from a path.
#include "bounded_read.h"
#include "failure.h"
#include "qzfiletool.h"
#include "regular_file.h"
#include "sample_files.h"
#include "store_fixture.h"
#include "test_files.h"
#include "unique_fd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace qztest {
namespace {

// The limit itself still counts as within bounds: 16 bytes of 16 are taken and 17 are refused. A
// file far over the limit and one that fills a large limit are tried as well.
TEST(BoundedRead, TakesUpToTheLimitAndRefusesMore)
{
	ScratchDir scratch;
	struct Case {
		std::size_t nSize, nMax;
		bool bTaken;
	};
	const Case kCases[] = {
		{0, 16, true}, {15, 16, true}, {16, 16, true}, {17, 16, false},
		{100000, 16, false}, {100000, 100000, true},
	};
	for (const Case &c : kCases) {
		const std::string content(c.nSize, 'x');
		WriteFile(scratch / "f", content);
		// Opened anew for each case, so reading starts at the first byte of the new content.
		qz::UniqueFd fd(::open((scratch / "f").c_str(), O_RDONLY));
		std::string text;
		const int nResult = qz::ReadBounded(fd.Get(), c.nMax, &text);
		EXPECT_EQ(nResult == 0, c.bTaken) << c.nSize << " of " << c.nMax;
		// The text is compared only after success; what a refused read leaves in it is not
		// promised.
		if (c.bTaken) {
			EXPECT_EQ(text, content);
		} else {
			EXPECT_EQ(qz::LastFailure().pszCall, qz::kCallTooLarge);
		}
	}
}

TEST(BoundedRead, AFileThatClaimsNothingAndNeverEndsIsCutAtTheLimit)
{
	// The device reports a size of 0 yet supplies bytes without end, so a limit checked against
	// the reported size would not stop the read. The bytes received have to be counted.
	qz::UniqueFd fd(::open("/dev/zero", O_RDONLY));
	std::string text;
	EXPECT_EQ(qz::ReadBounded(fd.Get(), 4096, &text), -1);
	EXPECT_EQ(qz::LastFailure().nErrno, EFBIG);
}

// A plain open of a FIFO waits for the other end, whether to read or to write. The type must be
// known beforehand, or this test would not finish.
TEST(OpenRegularFile, KnowsTheTypeBeforeItOpens)
{
	ScratchDir scratch;
	WriteFile(scratch / "plain", "x");
	ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
	// The target is relative to the link's own folder, so it is found whatever the current folder
	// is.
	ASSERT_EQ(::symlink("plain", (scratch / "link").c_str()), 0);
	struct Case {
		std::string path;
		int nFlags;
		bool bOpens;
		const char *pszCall;  // recorded when refused
	};
	// Links are left to the caller's flags: with O_NOFOLLOW the open itself fails, and without it
	// the link is followed and the type of its target counts.
	const Case kCases[] = {
		{scratch / "plain", O_RDONLY, true, nullptr},
		{scratch / "fifo", O_RDONLY, false, qz::kCallTypeCheck},
		{scratch / "fifo", O_WRONLY, false, qz::kCallTypeCheck},
		{"/dev/null", O_RDONLY, false, qz::kCallTypeCheck},
		{scratch.Path(), O_RDONLY, false, qz::kCallTypeCheck},
		{scratch / "link", O_RDONLY | O_NOFOLLOW, false, "open"},
		{scratch / "link", O_RDONLY, true, nullptr},
		{scratch / "none", O_RDONLY, false, "open"},
	};
	for (const Case &c : kCases) {
		// Clears the last failure so that the one checked below must come from this call.
		qz::ClearFailure();
		const qz::UniqueFd fd = qz::OpenRegularFile(c.path.c_str(), c.nFlags);
		EXPECT_EQ(fd.IsOpen(), c.bOpens) << c.path;
		if (!c.bOpens) {
			EXPECT_STREQ(qz::LastFailure().pszCall, c.pszCall) << c.path;
		}
	}
}

TEST(RefusePseudoFile, OnlyStoredFilesCount)
{
	ScratchDir scratch;
	WriteFile(scratch / "stored", "[P]\n");
	// These can be opened and read like stored files, so the type of the file alone would not give
	// them away.
	for (const char *pszKernel : {"/proc/self/status", "/proc/self/cmdline",
	     "/sys/kernel/uevent_seqnum"}) {
		const qz::UniqueFd fd(::open(pszKernel, O_RDONLY));
		if (!fd.IsOpen())
			continue;  // not mounted here: nothing to refuse
		EXPECT_EQ(qz::RefusePseudoFile(fd.Get()), -1) << pszKernel;
		EXPECT_EQ(qz::LastFailure().pszCall, qz::kCallPseudoFile);
	}
	// The counterpart to the refusals: a check that turned everything away would pass the loop
	// above but fail here.
	const qz::UniqueFd stored(::open((scratch / "stored").c_str(), O_RDONLY));
	EXPECT_EQ(qz::RefusePseudoFile(stored.Get()), 0);
}

class DataSourceTest : public StoreTest {
protected:
	// The record as text: every row's value, and every permission.
	std::string Snapshot()
	{
		// Starts as an empty string, so it can be appended below even if formatting writes
		// nothing; the result is ignored because the rest of the record still counts.
		char szText[QZ_RC_TEXT_SIZE] = "";
		(void)FormatRcFile(szText, sizeof szText, &g_RcInfo);
		std::string state = std::string(g_RcInfo.szSection) + "|" + szText;
		for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
			// One digit for each item, and 1 is the only value taken as permitted. Together with
			// the bounds, written like "1~5;", this catches changes the settings text does not
			// show.
			for (int i = 0; i < Row(nRow).nItemCount; ++i)
				state += Row(nRow).nEnable[i] == 1 ? '1' : '0';
			state += std::to_string(Row(nRow).nMin) + "~" +
			    std::to_string(Row(nRow).nMax) + ";";
		}
		return state;
	}

	// Reads `content` as a path, a descriptor and text with the readers
	// given; the three records and statuses must agree.
	void ExpectSameReading(const std::string &content,
	    int (*pPath)(const char *, RcInfo *),
	    int (*pSource)(const DataSource *, RcInfo *, FileReport *))
	{
		const std::string path = scratch_ / "file";
		WriteFile(path, content);
		// Needed before each of the three readings: otherwise a reader that did nothing would pass
		// on what the one before had left in the record.
		ResetRecord();
		const int nPath = pPath(path.c_str(), &g_RcInfo);
		const std::string byPath = Snapshot();

		ResetRecord();
		qz::UniqueFd fd(::open(path.c_str(), O_RDONLY));
		// A source gives either a descriptor with no text, as here, or text with -1 for the
		// descriptor, as below. The path goes along in both, and no report is asked for.
		const DataSource fromFd{fd.Get(), nullptr, 0, path.c_str()};
		EXPECT_EQ(pSource(&fromFd, &g_RcInfo, nullptr), nPath) << content;
		EXPECT_EQ(Snapshot(), byPath) << content;

		ResetRecord();
		const DataSource fromText{-1, content.data(), content.size(),
		    path.c_str()};
		EXPECT_EQ(pSource(&fromText, &g_RcInfo, nullptr), nPath) << content;
		EXPECT_EQ(Snapshot(), byPath) << content;
	}
};

TEST_F(DataSourceTest, ReadsAsThePathReadersDo)
{
	// Odd input is included on purpose: a setting before any section, two sections and an empty
	// file. Whatever the path reader makes of them, status and record must be the same for the
	// other two sources.
	for (const std::string &content : {DefaultSettings("P1"),
	     SettingsText("P1", {{"MediaType", "Thick"}, {"Copies", "7"}}),
	     std::string("MediaType=Thick\n[P1]\n"), std::string("[P1]\n[P2]\n"),
	     std::string("")})
		ExpectSameReading(content, LoadRcFile, LoadRcSource);
	for (const std::string &content : {std::string(kSampleFunc),
	     std::string("[SelectionItem]\nCopies={\"1~5\"}\n"), std::string("")})
		ExpectSameReading(content, LoadFuncFile, LoadFuncSource);
}

} // namespace
} // namespace qztest
