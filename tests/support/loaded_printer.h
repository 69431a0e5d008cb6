// Unit tests of the printer layer's job rules: the test printer, every row
// permitted, loaded into the record as a job's run loads it, and settings
// files of the test's own user for the rcname file to name.
#ifndef QZ_LOADED_PRINTER_H
#define QZ_LOADED_PRINTER_H

#include "printer_fixture.h"
#include "printer_loader.h"
#include "pristine_record.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {

class LoadedPrinterTest : public PrinterTest {
protected:
	void SetUp() override
	{
		PrinterTest::SetUp();
		WriteFile(FuncPath(), kEveryRowFunc);
		Load();
		const struct passwd *pMe = ::getpwuid(::geteuid());
		ASSERT_NE(pMe, nullptr) << "the test's user has no name";
		me_ = pMe->pw_name;
		// A user of this host other than the one running the test.
		for (const char *pszName : {"nobody", "daemon", "root"}) {
			const struct passwd *pUser = ::getpwnam(pszName);
			if (pUser != nullptr && pUser->pw_uid != ::geteuid()) {
				other_ = pszName;
				nOther_ = pUser->pw_uid;
				break;
			}
		}
		ASSERT_FALSE(other_.empty()) << "no second user on this host";
	}
	void TearDown() override
	{
		RestorePristineRecord();
		PrinterTest::TearDown();
	}

	// Loads the printer's files again, after a test changed them.
	void Load()
	{
		RestorePristineRecord();
		ASSERT_EQ(qz::LoadPrinter(Name(), &g_RcInfo, &place_), 0);
		ownSettings_ = place_.szRc;
	}

	// A file of the test's own user in the scratch folder.
	std::string MyFile(const std::string &name, const std::string &text,
	    mode_t nMode = 0644) const
	{
		const std::string path = scratch_ / name;
		WriteFile(path, text);
		EXPECT_EQ(::chmod(path.c_str(), nMode), 0) << path;
		return path;
	}

	// The rcname file, as a setting run leaves it: naming `path`.
	void Names(const std::string &path) const
	{
		WriteFile(RcnamePath(), path);
	}

	qz::PrinterPlace place_;   // the printer's paths, once loaded
	std::string ownSettings_;  // the printer's own settings file, loaded
	std::string me_;           // the test's user
	std::string other_;        // and another user of this host
	uid_t nOther_ = 0;
};

} // namespace qztest

#endif
