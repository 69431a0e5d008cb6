// One command line of the admin command, read against its subcommand's
// row (admin_main.cpp): the flags it may carry, and what a subcommand's
// function (admin_commands.h) is given.
#ifndef QZADMIN_INVOCATION_H
#define QZADMIN_INVOCATION_H

#include "printer_place.h"

#include <string>
#include <vector>

namespace qzadmin {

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

// What a subcommand's function returns when its arguments do not go
// together.
constexpr int kMisused = -1;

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
	// "PRINTER/PRESET" (set, defaults, printcap): the preset's checked name; args[0]
	// is then the printer alone.
	bool bPreset = false;
	std::string preset;

	bool Has(unsigned nFlag) const { return (nFlags & nFlag) != 0; }
};

} // namespace qzadmin

#endif
