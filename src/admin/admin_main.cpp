// qzprintconf-admin: the subcommands and their arguments.
#include "admin.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace qzadmin {
namespace {

constexpr char kUsage[] =
    "usage: qzprintconf-admin list\n"
    "       qzprintconf-admin show PRINTER\n"
    "       qzprintconf-admin get PRINTER KEY\n"
    "       qzprintconf-admin add PRINTER [CAPABILITY-FILE SETTINGS-FILE]\n"
    "       qzprintconf-admin remove PRINTER\n";

int Usage()
{
	std::fputs(kUsage, stderr);
	return kStatusUsage;
}

// The folder of this executable (links resolved).
bool FindInstall(Install *pInstall)
{
	char szSelf[PATH_MAX];
	const ssize_t n = ::readlink("/proc/self/exe", szSelf, sizeof szSelf - 1);
	if (n <= 0)
		return false;
	const std::string self(szSelf, static_cast<std::size_t>(n));
	pInstall->binDir = self.substr(0, self.rfind('/'));
	if (pInstall->binDir.empty())
		pInstall->binDir = "/";
	pInstall->completionDir = pInstall->binDir +
	    "/../share/bash-completion/completions";
	return true;
}

int Dispatch(const std::string &command, int nArgs, char **ppszArgs)
{
	if (command == "list" && nArgs == 0) {
		Install install;
		if (!FindInstall(&install))
			return Fail(1, "cannot find where it is installed");
		return ListInstances(install);
	}
	if (nArgs < 1)
		return Usage();
	const std::string name = ppszArgs[0];
	if (!IsValidPrinterName(name))
		return Fail(kStatusUsage, "invalid printer name: '" + name + "'");
	if (command == "show" && nArgs == 1)
		return ShowPrinter(name);
	if (command == "get" && nArgs == 2)
		return GetValue(name, ppszArgs[1]);
	if ((command == "add" && (nArgs == 1 || nArgs == 3)) ||
	    (command == "remove" && nArgs == 1)) {
		Install install;
		if (!FindInstall(&install))
			return Fail(1, "cannot find where it is installed");
		if (command == "remove")
			return RemoveInstance(install, name);
		return AddInstance(install, name, nArgs == 3 ? ppszArgs[1] : nullptr,
		    nArgs == 3 ? ppszArgs[2] : nullptr);
	}
	return Usage();
}

} // namespace

int Fail(int nStatus, const std::string &message)
{
	std::fprintf(stderr, "qzprintconf-admin: %s\n", message.c_str());
	return nStatus;
}

bool IsValidPrinterName(const std::string &name)
{
	return !name.empty() && name.size() <= 31 && name != "." &&
	    name != ".." && name.find('/') == std::string::npos &&
	    name.find('\0') == std::string::npos;
}

} // namespace qzadmin

int main(int argc, char **argv)
{
	if (argc < 2)
		return qzadmin::Usage();
	const std::string command = argv[1];
	if (command == "-h" || command == "--help" || command == "help") {
		std::fputs(qzadmin::kUsage, stdout);
		return 0;
	}
	return qzadmin::Dispatch(command, argc - 2, argv + 2);
}
