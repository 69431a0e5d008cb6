// Runs an executable and collects its output and exit status.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qztest {
namespace {

[[noreturn]] void ExecChild(const std::string &path,
    std::vector<char *> &argv, const RunOptions &options, int fdOut,
    int fdErr)
{
	::dup2(fdOut, STDOUT_FILENO);
	::dup2(fdErr, STDERR_FILENO);
	::umask(options.nUmask);
	for (int nSignal = 1; nSignal < NSIG; ++nSignal)
		::signal(nSignal, SIG_DFL);
	sigset_t none;
	sigemptyset(&none);
	::sigprocmask(SIG_SETMASK, &none, nullptr);
	if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0)
		::_exit(126);
	if (options.nFileSizeLimit >= 0) {
		const rlim_t nLimit = static_cast<rlim_t>(options.nFileSizeLimit);
		const rlimit limit{nLimit, nLimit};
		::setrlimit(RLIMIT_FSIZE, &limit);
	}
	::execv(path.c_str(), argv.data());
	::_exit(127);
}

// Reads both pipes to their end without letting either fill up.  Returns
// false when the deadline came first.
bool Drain(int fdOut, int fdErr, int nTimeoutSeconds, RunResult &result)
{
	pollfd fds[2] = {{fdOut, POLLIN, 0}, {fdErr, POLLIN, 0}};
	std::string *sinks[2] = {&result.out, &result.err};
	const auto deadline = std::chrono::steady_clock::now() +
	    std::chrono::seconds(nTimeoutSeconds);
	int nOpen = 2;
	while (nOpen > 0) {
		const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
		    deadline - std::chrono::steady_clock::now()).count();
		if (left <= 0) {
			for (pollfd &fd : fds) {
				if (fd.fd >= 0)
					::close(fd.fd);
			}
			return false;
		}
		if (::poll(fds, 2, static_cast<int>(left)) < 0)
			break;
		for (int i = 0; i < 2; ++i) {
			if (fds[i].fd < 0 || fds[i].revents == 0)
				continue;
			char buf[4096];
			const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
			if (n > 0) {
				sinks[i]->append(buf, static_cast<std::size_t>(n));
			} else {
				::close(fds[i].fd);
				fds[i].fd = -1;
				--nOpen;
			}
		}
	}
	return true;
}

} // namespace

RunResult RunProgram(const std::string &path, const std::string &program,
    const std::vector<std::string> &args, const RunOptions &options)
{
	std::vector<std::string> words{program};
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char *> argv;
	for (std::string &word : words)
		argv.push_back(word.data());
	argv.push_back(nullptr);

	RunResult result;
	int afdOut[2], afdErr[2];
	if (::pipe(afdOut) != 0 || ::pipe(afdErr) != 0) {
		ADD_FAILURE() << "pipe: " << std::strerror(errno);
		return result;
	}
	const pid_t nPid = ::fork();
	if (nPid == 0) {
		::close(afdOut[0]);
		::close(afdErr[0]);
		ExecChild(path, argv, options, afdOut[1], afdErr[1]);
	}
	::close(afdOut[1]);
	::close(afdErr[1]);
	if (!Drain(afdOut[0], afdErr[0], options.nTimeoutSeconds, result)) {
		result.bTimedOut = true;
		::kill(nPid, SIGKILL);
		ADD_FAILURE() << program << " ran for more than "
		    << options.nTimeoutSeconds << " s";
	}
	int nWait = 0;
	::waitpid(nPid, &nWait, 0);
	if (WIFEXITED(nWait))
		result.nStatus = WEXITSTATUS(nWait);
	else if (WIFSIGNALED(nWait))
		result.nSignal = WTERMSIG(nWait);
	return result;
}

} // namespace qztest
