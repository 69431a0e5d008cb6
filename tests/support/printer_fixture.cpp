// End-to-end tests: a printer of its own for each test.
#include "printer_fixture.h"

#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qztest {
namespace {

std::string TestRoot()
{
	const std::string printers = QZ_TEST_PRINTERS_ROOT;
	return printers.substr(0, printers.rfind('/'));
}

// The test roots' queue runs its filter as the user running the tests,
// as an lpd configured with "user=" that user would: these tests are about
// what a job reads, not about who may read it (those tests name their own
// filter user).  Written whole, by a rename, as parallel tests read it.
void ConfigureFilterUser()
{
	const struct passwd *pUser = ::getpwuid(::geteuid());
	const std::string conf = TestRoot() + "/lpd.conf";
	const std::string temporary = conf + "." + std::to_string(::getpid());
	WriteFile(temporary, "# the test roots' lpd\nuser=" +
	    std::string(pUser != nullptr ? pUser->pw_name : "root") + "\n");
	if (std::rename(temporary.c_str(), conf.c_str()) != 0)
		ADD_FAILURE() << "cannot write " << conf;
}

} // namespace

void PrinterTest::SetUp()
{
	// Tests run in parallel processes: the process id keeps names apart.
	static int nCount = 0;
	name_ = "P" + std::to_string(::getpid()) + "x" + std::to_string(nCount++);
	MakeDirs(InfDir());
	WriteFile(FuncPath(), kSampleFunc);
	WriteFile(RcPath(), DefaultSettings(name_));
	MakeDirs(QZ_TEST_RCNAME_DIR);
	(void)::unlink(RcnamePath().c_str());
	MakeDirs(DefaultsDir());
	(void)::chmod(DefaultsDir().c_str(), 01733);
	ConfigureFilterUser();
	tool_ = scratch_ / ("qzprintconf_" + name_);
	if (::symlink(QZ_TEST_TOOL, tool_.c_str()) != 0)
		ADD_FAILURE() << "cannot install the tool as " << tool_;
}

void PrinterTest::TearDown()
{
	RemoveTree(std::string(QZ_TEST_PRINTERS_ROOT) + "/" + name_);
	(void)::unlink(RcnamePath().c_str());
	(void)::unlink(DefaultsPath(::geteuid()).c_str());
}

std::string PrinterTest::InfDir() const
{
	return std::string(QZ_TEST_PRINTERS_ROOT) + "/" + name_ + "/inf";
}

std::string PrinterTest::FuncPath() const
{
	return InfDir() + "/qz" + name_ + "func";
}

std::string PrinterTest::RcPath() const
{
	return InfDir() + "/qz" + name_ + "rc";
}

std::string PrinterTest::RcnamePath() const
{
	return std::string(QZ_TEST_RCNAME_DIR) + "/lprng_" + name_ + "_rcname";
}

std::string PrinterTest::DefaultsDir()
{
	return TestRoot() + "/defaults";
}

std::string PrinterTest::DefaultsPath(unsigned long nUid) const
{
	return DefaultsDir() + "/" + name_ + "." + std::to_string(nUid);
}

std::string PrinterTest::LpdConfPath()
{
	return TestRoot() + "/lpd.conf";  // ConfigureFilterUser() writes it
}

RunResult PrinterTest::Run(const std::vector<std::string> &args,
    const RunOptions &options) const
{
	return RunProgram(tool_, tool_, args, options);
}

RunResult PrinterTest::RunAs(const std::string &program,
    const std::vector<std::string> &args) const
{
	return RunProgram(QZ_TEST_TOOL, program, args);
}

} // namespace qztest
