// End-to-end tests: a printer of its own for each test under the test
// roots, and the tool installed for it under "qzprintconf_" + its name.
#ifndef QZ_PRINTER_FIXTURE_H
#define QZ_PRINTER_FIXTURE_H

#include "sample_files.h"
#include "test_files.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qztest {

class PrinterTest : public ::testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;

	// Files of this test's printer.
	std::string Name() const { return name_; }
	std::string InfDir() const;
	std::string FuncPath() const;
	std::string RcPath() const;
	std::string RcnamePath() const;
	// Every user's own defaults, beside the printers root; and this user's
	// file for this printer.
	static std::string DefaultsDir();
	std::string DefaultsPath(unsigned long nUid) const;
	// The lpd configuration of the test roots, which names the user the
	// print filter runs as.
	static std::string LpdConfPath();
	// The tool installed (as a symbolic link) under this printer's name.
	std::string Tool() const { return tool_; }

	// Runs the installed tool with these arguments.
	RunResult Run(const std::vector<std::string> &args,
	    const RunOptions &options = {}) const;
	// Runs the tool binary under any program path.
	RunResult RunAs(const std::string &program,
	    const std::vector<std::string> &args) const;

	ScratchDir scratch_;

private:
	std::string name_;
	std::string tool_;
};

} // namespace qztest

#endif
