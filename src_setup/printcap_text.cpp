// The printcap entry of a printer's queue (printcap_text.h).
#include "printcap_text.h"

#include "preset_queue.h"
#include "queue_files.h"
#include "quoting.h"

namespace qz {
namespace {

// Copies are asked for with "lpr -Z copies=N", which makes the job's
// Copies option.  lpr refuses "-#N" above this maximum, and lpd would send
// the data N times, each printed Copies times: written out, so that no
// lpd.conf default can raise it.
constexpr char kCopiesFields[] = ":mc=1";

// The file jobs go to when no device is given.
constexpr char kOutputName[] = "output";

} // namespace

bool FitsPrintcap(const std::string &value)
{
	for (const char c : value) {
		if (c == ':' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ||
		    c == 0x7f)
			return false;
	}
	return !value.empty() && value.front() != ' ' && value.back() != ' ';
}

std::string PrintcapEntryText(const std::string &name,
    const std::string &filter, const std::string &device,
    const std::string &lpdUser)
{
	const std::string spool = std::string(kSpoolRoot) + "/" + name;
	const std::string output = device.empty() ? spool + "/" + kOutputName :
	    device;
	std::string text = "# " + name + ": printed through qzprintconf's "
	    "filter, which writes the printer's\n# options ahead of each job; "
	    "its messages: lpq -P" + name + " -L.\n";
	if (device.empty())
		text += "# Jobs go to the file " + output + "; lpd does not make "
		    "it.\n# After checkpc -f: touch " + output + " && chown " +
		    Printable(lpdUser) + " " + output + "\n";
	else
		text += "# Jobs go to " + output + ".\n";
	return text + "# Copies: lpr -Z copies=N (lpr -#N is refused).\n" + name +
	    ":sd=" + spool + "\n  :lp=" + output + "\n  :if=" + filter + "\n"
	    "  :ps=status:filter_stderr_to_status_file\n  " + kCopiesFields +
	    ":sh:mx=0\n";
}

// A preset's queue forwards to the printer's own queue on this host, and
// lpd's ":prefix_z=" puts "preset=NAME" ahead of the job's own -Z options
// as it takes the job in.  So every job of the printer, whichever queue
// it was sent to, prints through the one queue that owns the device, one
// at a time, with no lock shared between two queues; the filter gets the
// job's user, and a job's own "-Z preset=" comes after the queue's and
// wins.  "localhost" is lpd itself, which takes the job as it takes one
// from lpr.
std::string PresetQueueEntryText(const std::string &printer,
    const std::string &preset)
{
	const std::string name = PresetQueueName(printer, preset);
	return "# " + name + ": the jobs of printer " + printer + " with its "
	    "preset " + preset + ":\n# lpd hands each to the queue " + printer +
	    " with preset=" + preset + " ahead of the\n# job's own -Z options; "
	    "their messages: lpq -P" + printer + " -L.\n# After checkpc -f: "
	    "lpc reread\n" + name + ":sd=" +
	    kSpoolRoot + "/" + name + "\n  :lp=" + printer + "@" +
	    kPresetQueueHost + "\n  :" + kPrefixZ + "=preset=" + preset +
	    "\n  " + kCopiesFields + ":mx=0\n";
}

} // namespace qz
