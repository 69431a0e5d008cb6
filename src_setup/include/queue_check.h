// A printer's LPRng queue as the printcap defines it, judged: which
// entries run this project's filter for a printer that is not there, and
// what is wrong with the printer's own entry, each as a kind with its
// file, line and facts; no words.  printer_queue.h says them.
//
// A queue's name is its printer's name: lpd gives the filter the queue's
// own name (not an alias) with -P.  This project's filter is known by its
// file name wherever an entry puts it, so that one at a wrong path is
// found.  It judges entries as the printcap reader gives them, beside
// which it belongs; the files it looks at are the setup layer's
// (queue_files.h).
#ifndef QZ_QUEUE_CHECK_H
#define QZ_QUEUE_CHECK_H

#include "printcap_reader.h"

#include <string>
#include <vector>

namespace qz {

// Where the queues are: the printcap named on the command line, or this
// build's (/etc/printcap).
struct PrintcapSource {
	std::string path;
	bool bNamed = false;  // given with --printcap: it must be there
};

PrintcapSource ChoosePrintcap(const std::string &named);

// Reads the printcap into *pEntries.  Returns 0 with *pbFound false when
// this build's printcap is not there, 0 with it true when read, or -1 with
// the failure recorded (a named one that is missing, one that cannot be
// read).
int LoadPrintcap(const PrintcapSource &source,
    std::vector<PrintcapEntry> *pEntries, bool *pbFound);

// The program an entry's input filter (":if=") runs, "" for none.
std::string FilterProgram(const PrintcapEntry &entry);

// Whether the program is this project's filter, wherever it is.
bool IsOurFilter(const std::string &program);

// What keeps a queue from printing.  `queue` is the entry's name; `path`
// the file it is about, `other` a second fact.
enum class QueueProblem {
	kNoPrinter,        // the entry runs this project's filter; no printer
	kNoEntry,          // no entry for the printer (line 0)
	kFilterElsewhere,  // path: the filter named; other: where it is
	kNoFilter,         // nothing runnable at path, the filter named
	kNoSpool,          // no spool folder at path
	kSpoolUnseen,      // path cannot be looked at: nErrno
	kSpoolNotFolder,   // path is not a folder
	kSpoolForbidden,   // lpd's user, other, cannot use path
	kNoPreset,         // it feeds the printer and adds no preset
	kBadPreset,        // path: the preset it adds, no preset's name
};

// What is worth knowing and keeps nothing from printing.
enum class QueueNote {
	kTakesFields,    // path: the entry its ":tc=" names
	kNoInputFilter,  // no ":if="
	kOtherFilter,    // path: another program
	kUnknownUser,    // lpd's user, other, is no user here (line 0)
	kPresetQueue,    // the queue of the printer's preset at path
};

template <typename Kind>
struct QueueFact {
	Kind kind;
	int nLine = 0;
	std::string queue;
	std::string path;
	std::string other;
	int nErrno = 0;
};

struct QueueReport {
	std::string printcap;         // the file read
	bool bFound = false;          // false: there is none, nothing checked
	std::vector<QueueFact<QueueProblem>> problems;  // by line, kNoEntry last
	std::vector<QueueFact<QueueNote>> notes;        // in the order found
};

// Reads the printcap (`printcap`, or this build's) and holds printer
// `name`'s queue, and each entry that feeds it (its presets' queues:
// preset_queue.h), against it, the spool folder as lpd's filter user
// (`filterUser`, or lpd.conf's) finds it, and the filter against where
// this installation has it (pFilter; null: unknown).  Returns 0, or -1
// when the printcap cannot be read (the failure recorded).
int CheckQueue(const std::string &name, const std::string &printcap,
    const std::string &filterUser, const std::string *pFilter,
    QueueReport *pReport);

// The entries of printer `name`'s queue in the printcap (`printcap`, or
// this build's; none when it has none), then those that feed it (its
// presets' queues), into *pEntries, its path in *pPath.
// Returns 0, or -1 when it cannot be read (the failure recorded).
int FindQueueEntries(const std::string &name, const std::string &printcap,
    std::string *pPath, std::vector<PrintcapEntry> *pEntries);

} // namespace qz

#endif
