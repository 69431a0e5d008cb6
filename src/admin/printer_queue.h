// A printer's LPRng queue as the printcap defines it: what "check" finds
// wrong with it, and which entries "remove" leaves behind.
//
// A queue's name is its printer's name: lpd gives the filter the queue's
// own name (not an alias) with -P.  This project's filter is known by its
// file name wherever an entry puts it, so that one at a wrong path is
// found.
#ifndef QZADMIN_PRINTER_QUEUE_H
#define QZADMIN_PRINTER_QUEUE_H

#include "file_findings.h"
#include "install.h"
#include "printcap_reader.h"

#include <string>
#include <vector>

namespace qzadmin {

using qz::Finding;

// Where lpd keeps the spool folder of queue P when its entry names none
// (":sd="): <kSpoolRoot>/P.
inline constexpr char kSpoolRoot[] = "/var/spool/lpd";

// Where the queues are: the printcap named on the command line, or this
// build's (/etc/printcap).
struct PrintcapSource {
	std::string path;
	bool bNamed = false;  // given with --printcap: it must be there
};

PrintcapSource ChoosePrintcap(const std::string &named);

// Reads the printcap into *pEntries.  Returns 0 with *pbFound false when
// this build's printcap is not there, 0 with it true when read, or 1, said
// (a named one that is missing, one that cannot be read).
int LoadPrintcap(const PrintcapSource &source,
    std::vector<PrintcapEntry> *pEntries, bool *pbFound);

// The program an entry's input filter (":if=") runs, "" for none.
std::string FilterProgram(const PrintcapEntry &entry);

// Whether the program is this project's filter, wherever it is.
bool IsOurFilter(const std::string &program);

// What "check" says about printer `name`'s queue.
struct QueueReport {
	std::string printcap;         // the file read
	bool bFound = false;          // false: there is none, nothing checked
	std::vector<Finding> problems;
	std::vector<std::string> notes;  // "file:line: note: ...", no problems
};

// Reads the printcap (named, or this build's) and holds printer `name`'s
// queue against it.  Problems: an entry running this project's filter for
// a printer that does not exist; no entry for `name`; its entry naming the
// filter where this installation (pInstall; null: unknown) does not have
// it; its spool folder missing, or one lpd's filter user (`filterUser`, or
// lpd.conf's) cannot use.  Notes: an entry with another filter or none,
// ":tc=".  Returns 0, or 1 when the printcap cannot be read (said).
int CheckQueue(const std::string &name, const std::string &printcap,
    const std::string &filterUser, const Install *pInstall,
    QueueReport *pReport);

// The entries of printer `name`'s queue in the printcap (named, or this
// build's; none when it has none) into *pEntries, its path in *pPath.
// Returns 0, or 1 when it cannot be read (said).
int FindQueueEntries(const std::string &name, const std::string &printcap,
    std::string *pPath, std::vector<PrintcapEntry> *pEntries);

// Says, as "remove" ends, which entries still define the printer's queue
// and what becomes of its jobs: with bPurge a warning (they are aborted,
// or another filter loses the files), else a note (they print as before).
void SayQueuesLeft(const std::string &name, const std::string &path,
    const std::vector<PrintcapEntry> &entries, bool bPurge);

} // namespace qzadmin

#endif
