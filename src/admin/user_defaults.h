// "defaults": a user's own defaults for a printer (own_defaults.h), which
// any user runs for themselves: shows them with what that user's jobs
// print, sets them with the checks "set" makes, and clears all or some.
// Root may name another user to see or clear theirs.  A user's presets
// ("defaults PRINTER/PRESET") are files of the same kind, beside the own
// defaults, with the same checks and the same words.
#ifndef QZADMIN_USER_DEFAULTS_H
#define QZADMIN_USER_DEFAULTS_H

#include "printer_place.h"

#include <string>
#include <vector>

namespace qzadmin {

struct DefaultsFlags {
	bool bUser = false;      // --user NAME: root only
	std::string user;
	bool bReset = false;     // --reset [KEY...]
	bool bCheck = false;     // say what would change, write nothing
	bool bJson = false;
	std::string filterUser;  // whom to judge files as; "": lpd's user
	bool bNoRepair = false;  // refuse a file "check" would find wrong
	std::string preset;      // "PRINTER/PRESET": that preset of the user's
};

// `words` are KEY=VALUE pairs to set, or with bReset the keys to clear
// (none: all).  None at all without bReset: show.  A defaults file with
// lines "check" would find wrong is rewritten clean: those lines go, and
// so do keys whose value the capability file does not permit (the layer
// below gives them, as it does for jobs); with bNoRepair it is refused
// with the findings.  Returns 0 or a status, said.
int RunDefaults(const qz::PrinterPlace &place,
    const std::vector<std::string> &words, const DefaultsFlags &flags);

} // namespace qzadmin

#endif
