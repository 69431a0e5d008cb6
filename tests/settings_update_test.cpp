// The settings update object: what it reads and the access the new file
// keeps come from the one descriptor it opened under the lock, whatever
// the path names by the time it writes; a run that writes nothing still
// takes away the backup a killed run left.
#include "printer_fixture.h"
#include "pristine_record.h"
#include "settings_update.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

class SettingsUpdateTest : public PrinterTest {
protected:
	void SetUp() override
	{
		PrinterTest::SetUp();
		RestorePristineRecord();
	}
	int BeginUpdate(qz::SettingsUpdate *pUpdate) const
	{
		const int nStatus = pUpdate->Name(Name(), nullptr, &g_RcInfo);
		return nStatus != 0 ? nStatus : pUpdate->Begin();
	}
};

// Between the read and the write, another file is renamed onto the
// settings path (as a member of a group printer's group could): the new
// file has the values that were read and the access of the file that was
// read, not the newcomer's.
TEST_F(SettingsUpdateTest, KeepsWhatTheLockedDescriptorRead)
{
	const bool bRoot = ::geteuid() == 0;
	ASSERT_EQ(::chmod(RcPath().c_str(), 0640), 0);
	qz::SettingsUpdate update;
	ASSERT_EQ(BeginUpdate(&update), 0);

	const std::string planted = InfDir() + "/planted";
	WriteFile(planted, SettingsText(Name(), {{"MediaType", "Label"}}));
	ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
	if (bRoot) {
		ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
	}
	ASSERT_EQ(std::rename(planted.c_str(), RcPath().c_str()), 0);

	ASSERT_EQ(update.Commit(), 0) << update.FailedPath();
	EXPECT_EQ(ReadFile(RcPath()), DefaultSettings(Name()));
	struct stat info {};
	ASSERT_EQ(::stat(RcPath().c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 0640u);
	if (bRoot) {
		EXPECT_EQ(info.st_uid, 0u) << "the owner of the file read";
	}
	EXPECT_EQ(ListDir(InfDir()), (std::vector<std::string>{"qz" + Name() +
	    "func", "qz" + Name() + "rc", "qz" + Name() + "rc.qzlock"}))
	    << "no backup, no temporary file; the lock still held";
}

TEST_F(SettingsUpdateTest, BeginTakesAwayAStaleBackupAndTheLockGoesWithIt)
{
	const std::string backup = RcPath() + ".old";
	WriteFile(backup, "left by a killed run");
	{
		qz::SettingsUpdate update;
		ASSERT_EQ(BeginUpdate(&update), 0);
		EXPECT_FALSE(Exists(backup));
		EXPECT_TRUE(Exists(RcPath() + ".qzlock"));
	}
	EXPECT_FALSE(Exists(RcPath() + ".qzlock"));
	EXPECT_EQ(ReadFile(RcPath()), DefaultSettings(Name()));
}

} // namespace
} // namespace qztest
