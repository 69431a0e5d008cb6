// qz-lprng-filter: the LPRng input filter for printers set up with
// qzprintconf.  It writes the job's options ahead of its data, one
// KEY=VALUE line each, exactly as "qzprintconf-admin job" prints them for
// the job (job_run.h), then the data unchanged.  A real filter turns the
// lines into printer commands.
//
// printcap:  :if=/usr/libexec/qzprintconf/qz-lprng-filter
// lpd passes -P<printer>, -n<user> and -Z<options> among its own flags.
// Nothing a user writes reaches a shell or an interpreter: no other
// process is started.
//
// lpd reads the filter's status (LPRng's filter exit codes): 0 done;
// 1 (JFAIL) the job is tried again later, for a printer that would not
// take the data; 2 (JABORT) the job is aborted, with the reason on
// standard error, which lpd writes to the queue's status ("lpq -L").
// Every note names the job and goes to the system log too (job_notes.h).
#include "data_copy.h"
#include "filter_user.h"
#include "job_notes.h"
#include "job_run.h"
#include "lpd_job.h"
#include "printer_name.h"
#include "quoting.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace qzfilter {
namespace {

constexpr int kJobDone = 0;
constexpr int kJobRetry = 1;  // JFAIL
constexpr int kJobAbort = 2;  // JABORT

int Say(const LpdJob &job, int nStatus, const std::string &message)
{
	Note(job, nStatus == kJobRetry ? LOG_WARNING : LOG_ERR, message);
	return nStatus;
}

// The printer is there to be loaded, at *pPlace; its reason said when
// not.
int RequirePrinter(const LpdJob &job, qz::PrinterPlace *pPlace)
{
	const std::string &name = job.printer;
	if (name.empty())
		return Say(job, kJobAbort, "no printer name (-P)");
	if (!qz::IsValidPrinterName(name))
		return Say(job, kJobAbort, "invalid printer name: " +
		    qz::Quoted(name));
	int nErrno = qz::PlacePrinter(name, pPlace);
	if (nErrno == 0)
		nErrno = qz::FindPrinterFolder(*pPlace);
	if (nErrno == 0)
		return kJobDone;
	if (nErrno == ENOENT)
		return Say(job, kJobAbort, "no such printer: " + name +
		    " (see qzprintconf-admin list)");
	return Say(job, kJobAbort, "cannot look for printer " + name + ": " +
	    std::strerror(nErrno));
}

// lpd runs an input filter once per copy of the data file and passes no
// count, nor which copy a run is: no run can print the data once with the
// count as Copies and leave the rest out.  Copies are the printer's Copies
// option (-Z copies=N), never the data repeated; lpr refuses -#N itself
// (the printcap's :mc=1) before the job reaches the queue.
int RefuseDataCopies(const LpdJob &job)
{
	const long nCopies = DataCopies(std::getenv("HF"), job.dataFile);
	if (nCopies == kCopiesOutOfRange)
		return Say(job, kJobAbort, "the job asks for more copies of its data "
		    "than can be counted (lpr -#): ask for copies with lpr -Z "
		    "copies=N");
	if (nCopies <= 1)
		return kJobDone;
	return Say(job, kJobAbort, "the job asks for " + std::to_string(nCopies) +
	    " copies of its data (lpr -#" + std::to_string(nCopies) +
	    "): ask for copies with lpr -Z copies=" + std::to_string(nCopies));
}

int RunJob(const LpdJob &job)
{
	qz::PrinterPlace place;
	int nStatus = RefuseDataCopies(job);
	if (nStatus == kJobDone)
		nStatus = RequirePrinter(job, &place);
	if (nStatus != kJobDone)
		return nStatus;
	qz::Job resolved;
	qz::FilterUser reader;
	if (qz::LoadJob(place, job.user, job.options, &reader, &g_RcInfo,
	    &resolved) != 0)
		return kJobAbort;
	for (const std::string &note : qz::JobNoteTexts(resolved, reader))
		Note(job, LOG_NOTICE, note);
	// A write that fails is the printer's side (a full disk, a device gone):
	// lpd tries the job again rather than drop it.
	const std::string lines = qz::JobLines(g_RcInfo, resolved);
	if (!WriteAll(STDOUT_FILENO, lines.data(), lines.size()))
		return Say(job, kJobRetry, std::string("cannot write the options: ") +
		    std::strerror(errno));
	switch (CopyData(STDIN_FILENO, STDOUT_FILENO)) {
	case CopyEnd::kDone:
		return kJobDone;
	case CopyEnd::kWriteFailed:
		return Say(job, kJobRetry, std::string("cannot write the job's data: ") +
		    std::strerror(errno));
	case CopyEnd::kReadFailed:
		break;
	}
	return Say(job, kJobAbort, std::string("cannot read the job's data: ") +
	    std::strerror(errno));
}

} // namespace
} // namespace qzfilter

int main(int argc, char **argv)
{
	// A printer that closes its end is a write error (EPIPE), to retry,
	// not a signal that aborts the job.
	(void)std::signal(SIGPIPE, SIG_IGN);
	return qzfilter::RunJob(qzfilter::ReadArguments(argc, argv));
}
