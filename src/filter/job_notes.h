// What the filter says about a job, to lpd and to the system log: each
// note names the job, by number and user as lpd gave them, so that every
// user finds their own job's notes in "lpq -L" among everyone's.
#ifndef QZFILTER_JOB_NOTES_H
#define QZFILTER_JOB_NOTES_H

#include "lpd_job.h"

#include <string>

namespace qzfilter {

// "job 512 of alice@host: " for the job lpd describes: "job", its number
// (-j), "of" its user (-n) "@" host (-h), each part only when lpd gave
// it; "" when it gave none (a run by hand).  The parts are printable:
// a user name cannot start a line of its own in the queue's log.
std::string JobName(const LpdJob &job);

// One note: "qz-lprng-filter: " JobName() text, a line on standard error
// (lpd puts it in the queue's status, "lpq -L"), and JobName() text in
// the system log (facility LOG_LPR, ident "qz-lprng-filter") at
// nPriority (LOG_ERR, LOG_NOTICE, ...).
void Note(const LpdJob &job, int nPriority, const std::string &text);

} // namespace qzfilter

#endif
