// qzprintconf-admin: lists, inspects, sets, adds and removes printer
// instances.  It reads and writes printers through the same store and the
// same settings update as the tool.
//
// This file is the top: one table of subcommands (name, arguments, flags,
// the one function that runs it: admin_commands.h), one row each, the
// reading of a command line against it, and main().  Each wrong use is refused with what was wrong and the usage line of that
// subcommand.
#include "admin_commands.h"
#include "admin_help.h"
#include "admin_report.h"
#include "invocation.h"
#include "job_run.h"
#include "preset_name.h"
#include "printer_name.h"
#include "printer_place.h"
#include "quoting.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qzadmin {

using qz::Quoted;
namespace {

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

struct Subcommand {
	std::string_view name;
	std::string_view synopsis;  // what follows the name in the usage line
	std::size_t nMinArgs;       // positional words, the printer included
	std::size_t nMaxArgs;
	unsigned nAllowedFlags;
	bool bExisting;             // the printer must exist
	int (*pRun)(const Invocation &);
	// What is wrong when pRun returns kMisused (invocation.h): arguments that do not go
	// together.
	std::string_view misuse = "";
	bool bPreset = false;       // takes PRINTER/PRESET (invocation.h)
};

constexpr Subcommand kSubcommands[] = {
	{"list", "", 0, 0, 0, false, CmdList},
	{"show", "PRINTER [--json] [--filter-user NAME]", 1, 1, kFlagJson | kFlagFilterUser, true, CmdShow},
	{"get", "PRINTER KEY...", 2, kAny, 0, true, CmdGet},
	{"set", "PRINTER[/PRESET] [--check] [--json] [--no-repair] [--reset] KEY=VALUE...", 1, kAny, kFlagCheck | kFlagJson | kFlagNoRepair | kFlagReset, true, CmdSet, "", true},
	{"defaults", "PRINTER[/PRESET] [--user NAME] [--check] [--json] [--filter-user NAME] [--reset] [--no-repair] [KEY=VALUE...]", 1, kAny, kFlagUser | kFlagReset | kFlagCheck | kFlagJson | kFlagFilterUser | kFlagNoRepair, true, CmdDefaults, "", true},
	{"keys", "PRINTER", 1, 1, 0, true, CmdKeys},
	{"values", "PRINTER KEY", 2, 2, 0, true, CmdValues},
	{"add", "PRINTER [--group GROUP] [--force] [CAPABILITY-FILE SETTINGS-FILE]", 1, 3, kFlagGroup | kFlagForce, false, CmdAdd, "give both files or neither"},
	{"printcap", "PRINTER[/PRESET] [--device PATH]", 1, 1, kFlagDevice, true, CmdPrintcap, "a preset's queue has no device: --device goes with PRINTER", true},
	{"check", "PRINTER [--printcap FILE] [--filter-user NAME]", 1, 1, kFlagPrintcap | kFlagFilterUser, true, CmdCheck},
	{"access", "PRINTER [--group GROUP] [--prune]", 1, 1, kFlagGroup | kFlagPrune, true, CmdAccess},
	{"job", "PRINTER [--user NAME] [--options LIST] [--json] [--filter-user NAME]", 1, 1, kFlagUser | kFlagOptions | kFlagJson | kFlagFilterUser, true, CmdJob},
	{"remove", "PRINTER [--purge] [--printcap FILE]", 1, 1, kFlagPurge | kFlagPrintcap, false, CmdRemove},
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
		return Fail(kStatusConflict, "no such printer: " + name +
		    " (see qzprintconf-admin list)");
	default:
		return FailOn(1, "cannot look for", place.szInf);
	}
}

// "PRINTER/PRESET" split at its first "/"; the preset's name checked
// (preset_name.h).  0, or kStatusUsage said.
int TakePreset(Invocation *pIn)
{
	const std::size_t nSlash = pIn->args[0].find('/');
	if (nSlash == std::string::npos)
		return 0;
	pIn->bPreset = true;
	pIn->preset = pIn->args[0].substr(nSlash + 1);
	pIn->args[0].erase(nSlash);
	const std::string problem = qz::PresetNameProblem(pIn->preset);
	return problem.empty() ? 0 : Fail(kStatusUsage, problem);
}

int Run(const Subcommand &command, int nWords, char **ppszWords)
{
	Invocation in;
	int nStatus = Read(command, nWords, ppszWords, &in);
	if (nStatus != 0)
		return nStatus;
	if (command.bPreset && (nStatus = TakePreset(&in)) != 0)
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
