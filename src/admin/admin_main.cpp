// qzprintconf-admin: lists, inspects, sets, adds and removes printer
// instances.  It reads and writes printers through the same store and the
// same settings update as the tool.
//
// This file is the top: one table of subcommands (name, arguments, flags,
// handler), the reading of a command line against it, and main().  Each
// wrong use is refused with what was wrong and the usage line of that
// subcommand.
#include "admin_help.h"
#include "admin_report.h"
#include "defaults_folder.h"
#include "install.h"
#include "instances.h"
#include "job.h"
#include "job_run.h"
#include "printcap_entry.h"
#include "printer_access.h"
#include "printer_check.h"
#include "printer_name.h"
#include "printer_queue.h"
#include "printer_place.h"
#include "printer_view.h"
#include "quoting.h"
#include "set_options.h"
#include "user_defaults.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qzadmin {

using qz::Quoted;
namespace {

// The flags a subcommand may take.
enum Flag : unsigned {
	kFlagJson = 1u << 0,   // --json
	kFlagCheck = 1u << 1,  // --check
	kFlagPurge = 1u << 2,  // --purge
	kFlagGroup = 1u << 3,  // --group GROUP
	kFlagUser = 1u << 4,   // --user NAME
	kFlagOptions = 1u << 5,  // --options LIST
	kFlagForce = 1u << 6,  // --force
	kFlagFilterUser = 1u << 7,  // --filter-user NAME
	kFlagReset = 1u << 8,  // --reset
	kFlagPrune = 1u << 9,  // --prune
	kFlagDevice = 1u << 10,  // --device PATH
	kFlagPrintcap = 1u << 11,  // --printcap FILE
	kFlagNoRepair = 1u << 12,  // --no-repair
};

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// What a handler returns when its arguments do not go together.
constexpr int kMisused = -1;

// One command line, read against its subcommand's row.
struct Invocation {
	std::vector<std::string> args;  // the printer first, when there is one
	qz::PrinterPlace place;         // that printer's paths
	unsigned nFlags = 0;
	std::string group;
	std::string user;
	std::string options;
	std::string filterUser;
	std::string device;
	std::string printcap;
};

struct Subcommand {
	std::string_view name;
	std::string_view synopsis;  // what follows the name in the usage line
	std::size_t nMinArgs;       // positional words, the printer included
	std::size_t nMaxArgs;
	unsigned nAllowedFlags;
	bool bExisting;             // the printer must exist
	int (*pRun)(const Invocation &);
	// What is wrong when pRun returns kMisused: arguments that do not go
	// together.
	std::string_view misuse = "";
};

// Where this command is installed, asked only by what makes or names
// instances: /proc tells, or without it (a chroot that builds an image)
// the path this program was run by.  0, or 1, said.
int Installed(Install *pInstall)
{
	return FindInstall(pInstall) ? 0 :
	    FailOn(1, "cannot find where it is installed: cannot read", kSelf);
}

// A flag's value that must not be empty; 0, or kStatusUsage said.
int NotEmpty(const Invocation &in, unsigned nFlag, const std::string &value,
    const char *pszWhat)
{
	return (in.nFlags & nFlag) == 0 || !value.empty() ? 0 :
	    Fail(kStatusUsage, std::string(pszWhat) + " is empty");
}

const char *FileArg(const Invocation &in, std::size_t i)
{
	return in.args.size() > i ? in.args[i].c_str() : nullptr;
}

constexpr Subcommand kSubcommands[] = {
	{"list", "", 0, 0, 0, false,
	    [](const Invocation &) {
		Install install;
		const int nStatus = Installed(&install);
		return nStatus != 0 ? nStatus : ListInstances(install);
	    }},
	{"show", "PRINTER [--json] [--filter-user NAME]", 1, 1,
	    kFlagJson | kFlagFilterUser, true,
	    [](const Invocation &in) {
		return ShowPrinter(in.args[0], {(in.nFlags & kFlagJson) != 0,
		    in.filterUser});
	    }},
	{"get", "PRINTER KEY...", 2, kAny, 0, true,
	    [](const Invocation &in) {
		return GetValues(in.args[0], {in.args.begin() + 1, in.args.end()});
	    }},
	{"set", "PRINTER [--check] [--json] [--no-repair] KEY=VALUE...", 1, kAny,
	    kFlagCheck | kFlagJson | kFlagNoRepair, true,
	    [](const Invocation &in) {
		return SetOptions(in.place, {in.args.begin() + 1, in.args.end()},
		    {(in.nFlags & kFlagCheck) != 0, (in.nFlags & kFlagJson) != 0,
		    (in.nFlags & kFlagNoRepair) != 0});
	    }},
	{"defaults", "PRINTER [--user NAME] [--check] [--json] "
	    "[--filter-user NAME] [--reset] [--no-repair] [KEY=VALUE...]", 1, kAny,
	    kFlagUser | kFlagReset | kFlagCheck | kFlagJson | kFlagFilterUser |
	    kFlagNoRepair, true,
	    [](const Invocation &in) {
		return RunDefaults(in.place, {in.args.begin() + 1, in.args.end()},
		    {(in.nFlags & kFlagUser) != 0, in.user,
		    (in.nFlags & kFlagReset) != 0, (in.nFlags & kFlagCheck) != 0,
		    (in.nFlags & kFlagJson) != 0, in.filterUser,
		    (in.nFlags & kFlagNoRepair) != 0});
	    }},
	{"keys", "PRINTER", 1, 1, 0, true,
	    [](const Invocation &in) { return ListKeys(in.args[0]); }},
	{"values", "PRINTER KEY", 2, 2, 0, true,
	    [](const Invocation &in) {
		return ListValues(in.args[0], in.args[1]);
	    }},
	{"add", "PRINTER [--group GROUP] [--force] [CAPABILITY-FILE SETTINGS-FILE]",
	    1, 3, kFlagGroup | kFlagForce, false,
	    [](const Invocation &in) {
		if (in.args.size() == 2)
			return kMisused;  // one file without the other
		Install install;
		const int nStatus = Installed(&install);
		const int nAdded = nStatus != 0 ? nStatus : AddInstance(install,
		    in.args[0], FileArg(in, 1), FileArg(in, 2),
		    {(in.nFlags & kFlagGroup) != 0, in.group,
		    (in.nFlags & kFlagForce) != 0});
		// Where its users keep their own defaults.
		if (nAdded == 0)
			EnsureDefaultsFolderOrWarn(in.args[0]);
		return nAdded;
	    }, "give both files or neither"},
	{"printcap", "PRINTER [--device PATH]", 1, 1, kFlagDevice, true,
	    [](const Invocation &in) {
		Install install;
		int nStatus = NotEmpty(in, kFlagDevice, in.device, "--device's path");
		if (nStatus == 0)
			nStatus = Installed(&install);
		return nStatus != 0 ? nStatus : PrintPrintcapEntry(install, in.args[0],
		    in.device);
	    }},
	{"check", "PRINTER [--printcap FILE] [--filter-user NAME]", 1, 1,
	    kFlagPrintcap | kFlagFilterUser, true,
	    [](const Invocation &in) {
		const int nStatus = NotEmpty(in, kFlagPrintcap, in.printcap,
		    "--printcap's file");
		// Without /proc the filter's place is unknown, not a failure.
		Install install;
		const bool bInstalled = FindInstall(&install);
		return nStatus != 0 ? nStatus : RunCheck(in.args[0], {in.printcap,
		    in.filterUser, bInstalled ? &install : nullptr});
	    }},
	{"access", "PRINTER [--group GROUP] [--prune]", 1, 1,
	    kFlagGroup | kFlagPrune, true,
	    [](const Invocation &in) {
		Access access;
		int nStatus = FindAccess((in.nFlags & kFlagGroup) != 0, in.group,
		    &access);
		if (nStatus != 0)
			return nStatus;
		nStatus = SetPrinterAccess(in.args[0], access);
		const int nDefaults = TidyDefaults(in.args[0],
		    (in.nFlags & kFlagPrune) != 0);
		return nStatus != 0 ? nStatus : nDefaults;
	    }},
	{"job", "PRINTER [--user NAME] [--options LIST] [--json] "
	    "[--filter-user NAME]", 1, 1,
	    kFlagUser | kFlagOptions | kFlagJson | kFlagFilterUser, true,
	    [](const Invocation &in) {
		return PrintJob(in.args[0], {in.user, in.options,
		    (in.nFlags & kFlagJson) != 0, in.filterUser});
	    }},
	{"remove", "PRINTER [--purge] [--printcap FILE]", 1, 1,
	    kFlagPurge | kFlagPrintcap, false,
	    [](const Invocation &in) {
		// The queues are read first: one that cannot be read stops the
		// removal before it starts.
		Install install;
		std::string printcap;
		std::vector<PrintcapEntry> queues;
		int nStatus = NotEmpty(in, kFlagPrintcap, in.printcap,
		    "--printcap's file");
		if (nStatus == 0)
			nStatus = FindQueueEntries(in.args[0], in.printcap, &printcap,
			    &queues);
		if (nStatus == 0)
			nStatus = Installed(&install);
		const bool bPurge = (in.nFlags & kFlagPurge) != 0;
		if (nStatus == 0)
			nStatus = RemoveInstance(install, in.args[0], bPurge);
		if (nStatus == 0)
			SayQueuesLeft(in.args[0], printcap, queues, bPurge);
		return nStatus;
	    }},
};

std::string UsageLine(const Subcommand &command)
{
	std::string line = "qzprintconf-admin " + std::string(command.name);
	if (!command.synopsis.empty())
		line += " " + std::string(command.synopsis);
	return line;
}

// Every usage line, for a command line without a known subcommand; for
// --help, each followed by its purpose, indented on a line of its own.
void PrintUsage(FILE *pStream, bool bPurposes = false)
{
	const char *pszLead = "usage: ";
	for (const Subcommand &command : kSubcommands) {
		std::fprintf(pStream, "%s%s\n", pszLead, UsageLine(command).c_str());
		const std::string purpose(PurposeOf(command.name));
		if (bPurposes && !purpose.empty())
			std::fprintf(pStream, "           %s\n", purpose.c_str());
		pszLead = "       ";
	}
}

int Misused(const Subcommand &command, const std::string &what)
{
	std::fprintf(stderr, "qzprintconf-admin: %s: %s\nusage: %s\n",
	    std::string(command.name).c_str(), what.c_str(),
	    UsageLine(command).c_str());
	return kStatusUsage;
}

// The flags as words; those that take a value say where it goes and what
// it is.  A value is taken whole, whatever it starts with: a job's user and
// options come from whoever submitted the job.
struct FlagWord {
	std::string_view word;
	unsigned nFlag;
	std::string Invocation::*pValue;  // null: the flag takes no value
	const char *pszValue;             // what the value is, for messages
};

constexpr FlagWord kFlagWords[] = {
	{"--json", kFlagJson, nullptr, nullptr},
	{"--check", kFlagCheck, nullptr, nullptr},
	{"--purge", kFlagPurge, nullptr, nullptr},
	{"--force", kFlagForce, nullptr, nullptr},
	{"--group", kFlagGroup, &Invocation::group, "a group name"},
	{"--user", kFlagUser, &Invocation::user, "a value"},
	{"--options", kFlagOptions, &Invocation::options, "a value"},
	{"--filter-user", kFlagFilterUser, &Invocation::filterUser,
	    "a user name"},
	{"--reset", kFlagReset, nullptr, nullptr},
	{"--prune", kFlagPrune, nullptr, nullptr},
	{"--device", kFlagDevice, &Invocation::device, "a path"},
	{"--printcap", kFlagPrintcap, &Invocation::printcap, "a file"},
	{"--no-repair", kFlagNoRepair, nullptr, nullptr},
};

const FlagWord *FindFlag(std::string_view word)
{
	for (const FlagWord &flag : kFlagWords) {
		if (flag.word == word)
			return &flag;
	}
	return nullptr;
}

// Reads the words after the subcommand into *pIn; returns 0 or the status
// of a refusal, said with the subcommand's usage line.
int Read(const Subcommand &command, int nWords, char **ppszWords,
    Invocation *pIn)
{
	for (int i = 0; i < nWords; ++i) {
		const std::string word = ppszWords[i];
		if (word.compare(0, 2, "--") != 0) {
			pIn->args.push_back(word);
			continue;
		}
		const FlagWord *pFlag = FindFlag(word);
		if (pFlag == nullptr || (command.nAllowedFlags & pFlag->nFlag) == 0)
			return Misused(command, "unknown flag " + Quoted(word));
		if (pFlag->pValue != nullptr) {
			if (i + 1 == nWords)
				return Misused(command, word + " needs " + pFlag->pszValue);
			pIn->*pFlag->pValue = ppszWords[++i];
		}
		pIn->nFlags |= pFlag->nFlag;
	}
	if (pIn->args.size() < command.nMinArgs)
		return Misused(command, command.nMinArgs == 1 || pIn->args.empty() ?
		    "a printer name is missing" : "an argument is missing");
	if (command.nMaxArgs != kAny && pIn->args.size() > command.nMaxArgs)
		return Misused(command, "unexpected " + Quoted(pIn->args[
		    command.nMaxArgs]));
	return 0;
}

// A printer exists when its folder does.
// Returns 0 when it does, or a status, said.
int RequirePrinter(const qz::PrinterPlace &place)
{
	const std::string name = place.szName;
	switch (qz::FindPrinterFolder(place)) {
	case 0:
		return 0;
	case ENOENT:
		return Fail(1, "no such printer: " + name +
		    " (see qzprintconf-admin list)");
	default:
		return FailOn(1, "cannot look for", place.szInf);
	}
}

int Run(const Subcommand &command, int nWords, char **ppszWords)
{
	Invocation in;
	int nStatus = Read(command, nWords, ppszWords, &in);
	if (nStatus != 0)
		return nStatus;
	if (!in.args.empty() && !qz::IsValidPrinterName(in.args[0]))
		return Fail(kStatusUsage, "invalid printer name: " +
		    Quoted(in.args[0]));
	// Every path of the printer, built once from the checked name.
	if (!in.args.empty() && qz::PlacePrinter(in.args[0], &in.place) != 0)
		return Fail(1, "path too long for printer " + in.args[0]);
	if (command.bExisting && (nStatus = RequirePrinter(in.place)) != 0)
		return nStatus;
	nStatus = command.pRun(in);
	return nStatus != kMisused ? nStatus : Misused(command,
	    std::string(command.misuse));
}

} // namespace
} // namespace qzadmin

int main(int argc, char **argv)
{
	using namespace qzadmin;
	if (argc < 2) {
		PrintUsage(stderr);
		return kStatusUsage;
	}
	const std::string_view name = argv[1];
	if (name == "-h" || name == "--help" || name == "help") {
		PrintUsage(stdout, true);
		return 0;
	}
	if (name == "--version") {
		std::printf("qzprintconf-admin %s\n", QZ_VERSION);
		return 0;
	}
	for (const Subcommand &command : kSubcommands) {
		if (command.name == name)
			return Run(command, argc - 2, argv + 2);
	}
	std::fprintf(stderr, "qzprintconf-admin: unknown subcommand %s\n",
	    Quoted(std::string(name)).c_str());
	PrintUsage(stderr);
	return kStatusUsage;
}
