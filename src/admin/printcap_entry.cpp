// The printcap entry of a printer's queue or of a preset's
// (printcap_entry.h): the setup layer's text (printcap_text.h), after what
// keeps it from working yet.
#include "printcap_entry.h"

#include "admin_report.h"
#include "quoting.h"

#include "filter_user.h"
#include "printcap_text.h"
#include "queue_files.h"

#include <cstdio>

namespace qzadmin {

using qz::Escaped;
using qz::Quoted;

int PrintPrintcapEntry(const Install &install, const std::string &name,
    const std::string &device)
{
	if (!device.empty() && (device[0] != '/' || !qz::FitsPrintcap(device)))
		return Fail(kStatusUsage, "--device needs an absolute path without "
		    "\":\", \"\\\" or control characters: " + Quoted(device));
	if (!qz::FitsPrintcap(install.filter))
		return Fail(1, "the filter's path cannot go in a printcap: " +
		    Quoted(install.filter));
	if (!qz::PathExists(install.filter))
		Warn("no filter at " + Escaped(install.filter) + " yet: the entry "
		    "names where this installation puts it");
	if (!device.empty() && !qz::PathExists(device))
		Warn("no " + Escaped(device) + " yet: lpd cannot print to it until it "
		    "is there");
	// Whom lpd runs as matters only for the file jobs go to without a
	// device: the user is looked up only then.
	qz::FilterUser lpdUser;
	std::fputs(qz::PrintcapEntryText(name, install.filter, device,
	    device.empty() ? lpdUser.Name() : std::string()).c_str(), stdout);
	return 0;
}

int PrintPresetQueueEntry(const std::string &name, const std::string &preset)
{
	// Whether the preset is there yet is not asked: the queue can be set
	// up first, and a job that names no such preset prints without it.
	std::fputs(qz::PresetQueueEntryText(name, preset).c_str(), stdout);
	return 0;
}

} // namespace qzadmin
