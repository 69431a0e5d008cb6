// The admin command installed beside a copy of the tool in a folder of the
// test's own, with the test printer of PrinterTest and a fresh printer name
// to add.
#ifndef QZ_ADMIN_FIXTURE_H
#define QZ_ADMIN_FIXTURE_H

#include "printer_fixture.h"

#include <sys/stat.h>

namespace qztest {

class AdminTest : public PrinterTest {
protected:
	void SetUp() override
	{
		PrinterTest::SetUp();
		bin_ = scratch_ / "bin";
		completions_ = scratch_ / "share/bash-completion/completions";
		MakeDirs(bin_);
		MakeDirs(completions_);
		WriteFile(completions_ + "/qzprintconf", "# completion\n");
		Copy(QZ_TEST_TOOL, bin_ + "/qzprintconf");
		Copy(QZ_TEST_ADMIN, bin_ + "/qzprintconf-admin");
		fresh_ = Name() + "n";
		WriteFile(scratch_ / "func", kSampleFunc);
		WriteFile(scratch_ / "rc", "[Fresh]\nMediaType=Thin\n");
	}
	void TearDown() override
	{
		RemoveTree(std::string(QZ_TEST_PRINTERS_ROOT) + "/" + fresh_);
		RemoveTree(FreshRcname());
		PrinterTest::TearDown();
	}
	static void Copy(const std::string &from, const std::string &to)
	{
		WriteFile(to, ReadFile(from));
		::chmod(to.c_str(), 0755);
	}
	RunResult Admin(const std::vector<std::string> &args) const
	{
		return RunProgram(bin_ + "/qzprintconf-admin", "qzprintconf-admin",
		    args);
	}
	std::string FreshRcname() const
	{
		return std::string(QZ_TEST_RCNAME_DIR) + "/lprng_" + fresh_ +
		    "_rcname";
	}
	std::string FreshInf() const
	{
		return std::string(QZ_TEST_PRINTERS_ROOT) + "/" + fresh_ + "/inf";
	}

	std::string bin_, completions_, fresh_;
};

} // namespace qztest

#endif
