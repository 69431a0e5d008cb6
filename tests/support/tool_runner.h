// Runs an executable the way a shell would, under any program name, and
// collects what it printed and its exit status.
#ifndef QZ_TOOL_RUNNER_H
#define QZ_TOOL_RUNNER_H

#include <string>
#include <sys/types.h>
#include <vector>

namespace qztest {

struct RunResult {
	int nStatus = -1;   // exit status, or -1 when killed by a signal
	int nSignal = 0;
	bool bTimedOut = false;  // killed for running past nTimeoutSeconds
	std::string out;
	std::string err;
};

// The child starts as a user's shell would start it: every signal at its
// default action, with these limits.
struct RunOptions {
	long nFileSizeLimit = -1;   // RLIMIT_FSIZE in bytes
	mode_t nUmask = 022;
	int nTimeoutSeconds = 60;   // then the child is killed: no test hangs
	std::string workDir;        // empty: the test's own
};

// Executes `path` with argv[0] = program and the given arguments.
RunResult RunProgram(const std::string &path, const std::string &program,
    const std::vector<std::string> &args, const RunOptions &options = {});

} // namespace qztest

#endif
