// The printcap entry of a printer's queue (printcap_entry.h).
#include "printcap_entry.h"

#include "admin_report.h"
#include "printer_queue.h"
#include "quoting.h"

#include "filter_user.h"

#include <cstdio>
#include <sys/stat.h>

namespace qzadmin {

using qz::Escaped;
using qz::Printable;
using qz::Quoted;

namespace {

// Copies are asked for with "lpr -Z copies=N", which makes the job's
// Copies option.  lpr refuses "-#N" above this maximum, and lpd would send
// the data N times, each printed Copies times: written out, so that no
// lpd.conf default can raise it.
constexpr char kCopiesFields[] = ":mc=1";

// The file jobs go to when no device is given.
constexpr char kOutputName[] = "output";

// A value the printcap keeps as written: no field separator, no
// backslash, no control character, nothing lpd would trim.
bool FitsPrintcap(const std::string &value)
{
	for (const char c : value) {
		if (c == ':' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ||
		    c == 0x7f)
			return false;
	}
	return !value.empty() && value.front() != ' ' && value.back() != ' ';
}

} // namespace

int PrintPrintcapEntry(const Install &install, const std::string &name,
    const std::string &device)
{
	if (!device.empty() && (device[0] != '/' || !FitsPrintcap(device)))
		return Fail(kStatusUsage, "--device needs an absolute path without "
		    "\":\", \"\\\" or control characters: " + Quoted(device));
	if (!FitsPrintcap(install.filter))
		return Fail(1, "the filter's path cannot go in a printcap: " +
		    Quoted(install.filter));
	struct stat info;
	if (::stat(install.filter.c_str(), &info) != 0)
		Warn("no filter at " + Escaped(install.filter) + " yet: the entry "
		    "names where this installation puts it");
	if (!device.empty() && ::stat(device.c_str(), &info) != 0)
		Warn("no " + Escaped(device) + " yet: lpd cannot print to it until it "
		    "is there");
	const std::string spool = std::string(kSpoolRoot) + "/" + name;
	const std::string output = device.empty() ? spool + "/" + kOutputName :
	    device;
	qz::FilterUser lpdUser;
	std::printf("# %s: printed through qzprintconf's filter, which writes the "
	    "printer's\n# options ahead of each job; its messages: lpq -P%s -L.\n",
	    name.c_str(), name.c_str());
	if (device.empty())
		std::printf("# Jobs go to the file %s; lpd does not make it.\n"
		    "# After checkpc -f: touch %s && chown %s %s\n", output.c_str(),
		    output.c_str(), Printable(lpdUser.Name()).c_str(), output.c_str());
	else
		std::printf("# Jobs go to %s.\n", output.c_str());
	std::printf("# Copies: lpr -Z copies=N (lpr -#N is refused).\n"
	    "%s:sd=%s\n  :lp=%s\n  :if=%s\n"
	    "  :ps=status:filter_stderr_to_status_file\n  %s:sh:mx=0\n",
	    name.c_str(), spool.c_str(), output.c_str(), install.filter.c_str(),
	    kCopiesFields);
	return 0;
}

} // namespace qzadmin
