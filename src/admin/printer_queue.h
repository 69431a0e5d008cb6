// A printer's LPRng queue in words: what "check" says of it, and which
// entries "remove" leaves behind.  The judging is queue_check.h's.
#ifndef QZADMIN_PRINTER_QUEUE_H
#define QZADMIN_PRINTER_QUEUE_H

#include "file_findings.h"
#include "printcap_reader.h"
#include "queue_check.h"

#include <string>
#include <vector>

namespace qzadmin {

using qz::Finding;
using qz::PrintcapEntry;
using qz::QueueFact;
using qz::QueueNote;
using qz::QueueProblem;
using qz::QueueReport;

// The report's problems as "<printcap>:<line>: <what>" findings.
std::vector<Finding> QueueProblemFindings(const QueueReport &report);

// The report's notes, each a line: "<printcap>:<line>: note: <what>", or
// "note: <what>" for one about no line.
std::vector<std::string> QueueNoteLines(const QueueReport &report);

// Says, as "remove" ends, which entries still define the printer's queue
// and what becomes of its jobs: with bPurge a warning (they are aborted,
// or another filter loses the files), else a note (they print as before).
void SayQueuesLeft(const std::string &name, const std::string &path,
    const std::vector<PrintcapEntry> &entries, bool bPurge);

} // namespace qzadmin

#endif
