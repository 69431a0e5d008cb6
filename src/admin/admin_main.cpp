// qzprintconf-admin: the subcommands and their arguments.
#include "admin.h"

#include "quoting.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace qzadmin {
namespace {

// Fixed when the command is built; empty: beside this executable.
constexpr const char *kInstanceDir = QZ_INSTANCE_DIR;
constexpr const char *kInstanceCompletionDir = QZ_INSTANCE_COMPLETION_DIR;

constexpr char kUsage[] =
    "usage: qzprintconf-admin list\n"
    "       qzprintconf-admin show PRINTER [--json]\n"
    "       qzprintconf-admin get PRINTER KEY...\n"
    "       qzprintconf-admin set PRINTER [--check] [--json] KEY=VALUE...\n"
    "       qzprintconf-admin keys PRINTER\n"
    "       qzprintconf-admin values PRINTER KEY\n"
    "       qzprintconf-admin add PRINTER [--group GROUP] [CAPABILITY-FILE SETTINGS-FILE]\n"
    "       qzprintconf-admin remove PRINTER [--purge]\n";

int Usage()
{
	std::fputs(kUsage, stderr);
	return kStatusUsage;
}

// The folder of this executable (links resolved), and where instances go.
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
	const std::string ownCompletions = pInstall->binDir +
	    "/../share/bash-completion/completions";
	pInstall->genericCompletion = ownCompletions + "/qzprintconf";
	const bool bBeside = kInstanceDir[0] == '\0';
	pInstall->instanceDir = bBeside ? pInstall->binDir : kInstanceDir;
	pInstall->completionDir = bBeside ? ownCompletions :
	    kInstanceCompletionDir;
	return true;
}

// The words of a subcommand: flags (--name, --name VALUE) and the rest.
struct Words {
	std::vector<std::string> positional;
	bool bJson = false, bCheck = false, bPurge = false, bGroup = false;
	std::string group;
	bool bBad = false;
};

Words Split(int nArgs, char **ppszArgs)
{
	Words words;
	for (int i = 0; i < nArgs; ++i) {
		const std::string word = ppszArgs[i];
		if (word == "--json")
			words.bJson = true;
		else if (word == "--check")
			words.bCheck = true;
		else if (word == "--purge")
			words.bPurge = true;
		else if (word == "--group" && i + 1 < nArgs)
			words.bGroup = true, words.group = ppszArgs[++i];
		else if (word.rfind("--", 0) == 0)
			words.bBad = true;
		else
			words.positional.push_back(word);
	}
	return words;
}

bool Allows(const std::string &command, const Words &words)
{
	const bool bJson = command == "show" || command == "set";
	return (!words.bJson || bJson) && (!words.bCheck || command == "set") &&
	    (!words.bPurge || command == "remove") &&
	    (!words.bGroup || command == "add") && !words.bBad;
}

int Dispatch(const std::string &command, const Words &words)
{
	const std::vector<std::string> &args = words.positional;
	Install install;
	if (!FindInstall(&install))
		return Fail(1, "cannot find where it is installed");
	if (command == "list" && args.empty() && Allows(command, words))
		return ListInstances(install);
	if (args.empty() || !Allows(command, words))
		return Usage();
	const std::string &name = args[0];
	if (!IsValidPrinterName(name))
		return Fail(kStatusUsage, "invalid printer name: " + Quoted(name));
	const std::vector<std::string> rest(args.begin() + 1, args.end());
	if (command == "show" && rest.empty())
		return ShowPrinter(name, words.bJson);
	if (command == "get" && !rest.empty())
		return GetValues(name, rest);
	if (command == "keys" && rest.empty())
		return ListKeys(name);
	if (command == "values" && rest.size() == 1)
		return ListValues(name, rest[0]);
	if (command == "set")
		return SetOptions(name, rest, {words.bCheck, words.bJson});
	if (command == "add" && (rest.empty() || rest.size() == 2))
		return AddInstance(install, name,
		    rest.empty() ? nullptr : rest[0].c_str(),
		    rest.empty() ? nullptr : rest[1].c_str(),
		    {words.bGroup, words.group});
	if (command == "remove" && rest.empty())
		return RemoveInstance(install, name, words.bPurge);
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
	if (name.empty() || name.size() > 31 || name == "." || name == "..")
		return false;
	for (const char c : name) {
		if (c <= ' ' || c > '~' || c == '/')
			return false;
	}
	return true;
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
	return qzadmin::Dispatch(command, qzadmin::Split(argc - 2, argv + 2));
}
