// One print job, from the printer's name to its lines and notes.
#include "job_run.h"

#include "file_paths.h"
#include "printer_loader.h"
#include "quoting.h"

#include <cerrno>
#include <sys/stat.h>

namespace qz {
namespace {

constexpr const char kNote[] = "qzprintconf-admin: job: ";

// A named file lpd's filter itself may not open: its owner cannot be
// learnt, so it may be the job's user's own choice, and every job of a
// known user says why it is not read, as a preview by root says it for
// the file's owner.  Files that no user can open as a settings file
// (/proc's) stay unmentioned, as they do in the previews.
bool FilterRefusedNamedFile(const JobSource &source)
{
	const QueueChoice &choice = source.choice;
	return choice.reason == QueueReason::kCannotOpen && !choice.bOwnerKnown &&
	    source.bUser && source.bFilterSelf && choice.cause.nErrno == EACCES;
}

// A file of the job's own user that the job does not read: its user
// should learn why, in the queue's log.  Other users' files are none of
// this job's business, and are not mentioned.
void NoteSource(const JobSource &source, std::vector<std::string> *pNotes)
{
	const QueueReason reason = source.choice.reason;
	const bool bOwnFileRefused = reason == QueueReason::kWritable ||
	    reason == QueueReason::kTooLarge ||
	    reason == QueueReason::kNotSettings ||
	    reason == QueueReason::kOtherPrinter ||
	    (reason == QueueReason::kCannotOpen && source.choice.bOwnerKnown) ||
	    FilterRefusedNamedFile(source);
	if (bOwnFileRefused)
		pNotes->push_back("using the printer's own settings file: " +
		    ReasonText(source));
	const DefaultsState state = source.defaults.state;
	if (state != DefaultsState::kNone && !source.defaults.IsRead())
		pNotes->push_back("not using " + Printable(source.user) +
		    "'s own defaults: " + DefaultsText(source));
}

} // namespace

int FindPrinterFolder(const PrinterPlace &place)
{
	struct stat info;
	const int nFound = ::stat(place.szInf, &info);
	if (nFound == 0)
		return S_ISDIR(info.st_mode) ? 0 : ENOENT;
	const int nErrno = errno;
	if (nErrno == ENOENT || nErrno == ENOTDIR)
		return ENOENT;
	(void)Fail("stat");
	return nErrno;
}

int LoadJob(const PrinterPlace &place, const std::string &user,
    const std::string &options, FilterUser *pReader, RcInfo *pPrinter,
    Job *pJob)
{
	const int nStatus = LoadPlacedPrinter(place, pPrinter);
	if (nStatus != 0)
		return nStatus;
	pJob->ownSettings = place.szRc;
	ResolveJob(place, *pPrinter, user, options, pReader, pJob);
	return 0;
}

std::string JobLines(const RcInfo &printer, const Job &job)
{
	std::string lines;
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (job.aPrinted[nRow].bSet)
			lines += std::string(printer.pParams[nRow].pszKey) + "=" +
			    job.aPrinted[nRow].value + "\n";
	}
	return lines;
}

std::vector<std::string> JobNoteTexts(const Job &job, FilterUser &reader)
{
	std::vector<std::string> notes;
	const std::string unknown = UnknownReaderText(reader);
	if (!unknown.empty())
		notes.push_back("warning: " + unknown);
	NoteSource(job.source, &notes);
	for (const LeftOut &out : job.leftOut)
		notes.push_back(LeftOutText(job, out));
	return notes;
}

std::vector<std::string> JobNotes(const Job &job, FilterUser &reader)
{
	std::vector<std::string> notes = JobNoteTexts(job, reader);
	for (std::string &note : notes)
		note = kNote + note + "\n";
	return notes;
}

} // namespace qz
