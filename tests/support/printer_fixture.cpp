// End-to-end tests: a printer of its own for each test.
#include "printer_fixture.h"

#include <unistd.h>

namespace qztest {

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
	tool_ = scratch_ / ("qzprintconf_" + name_);
	if (::symlink(QZ_TEST_TOOL, tool_.c_str()) != 0)
		ADD_FAILURE() << "cannot install the tool as " << tool_;
}

void PrinterTest::TearDown()
{
	RemoveTree(std::string(QZ_TEST_PRINTERS_ROOT) + "/" + name_);
	(void)::unlink(RcnamePath().c_str());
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
