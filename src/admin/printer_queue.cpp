// A printer's queue in words (printer_queue.h): the sentences "check" and
// "remove" have always said, from queue_check.h's kinds and facts.
#include "printer_queue.h"

#include "admin_report.h"
#include "preset_queue.h"
#include "quoting.h"

#include <cstdio>
#include <cstring>

namespace qzadmin {

using qz::Printable;
namespace {

// What `path` and `other` hold depends on the kind: a filter's path, a spool folder, a preset's
// name, or lpd's user. A new kind therefore has to be filled in where the fact is made and read
// here in the same sense.
std::string ProblemText(const QueueFact<QueueProblem> &problem)
{
	const std::string queue = Printable(problem.queue);
	const std::string path = Printable(problem.path);
	switch (problem.kind) {
	// The queue's name stands for the missing printer too, so it appears three times and `path` is
	// unused.
	case QueueProblem::kNoPrinter:
		return queue + ": runs qzprintconf's filter, but there is no "
		    "printer " + queue + ": its jobs are aborted (see "
		    "qzprintconf-admin list)";
	case QueueProblem::kNoEntry:
		return "no queue for printer " + queue + " (qzprintconf-admin "
		    "printcap " + queue + " prints one)";
	// The one case that needs two paths: `other` is where the filter is, `path` where it was
	// looked for.
	case QueueProblem::kFilterElsewhere:
		return queue + ": qzprintconf's filter is installed at " +
		    Printable(problem.other) + ", not at " + path;
	case QueueProblem::kNoFilter:
		return queue + ": there is no filter at " + path + ": its jobs "
		    "cannot print";
	case QueueProblem::kNoSpool:
		return queue + ": no spool folder " + path + " (checkpc -f makes it)";
	// Uses the error number kept in the fact, since errno may have changed by the time the text is
	// made.
	case QueueProblem::kSpoolUnseen:
		return queue + ": cannot look at the spool folder " + path + ": " +
		    std::strerror(problem.nErrno);
	case QueueProblem::kSpoolNotFolder:
		return queue + ": the spool folder " + path + " is not a folder";
	case QueueProblem::kSpoolForbidden:
		return queue + ": lpd's user " + Printable(problem.other) +
		    " cannot use the spool folder " + path + " (checkpc -f puts it "
		    "right)";
	case QueueProblem::kNoPreset:
		return queue + ": feeds the printer's queue without a preset (:" +
		    qz::kPrefixZ + "=preset=NAME): its jobs print with no preset";
	// Here `path` is the rejected preset name, not a file.
	case QueueProblem::kBadPreset:
		return queue + ": " + path + " is no preset's name: the filter "
		    "leaves it out of its jobs' options";
	}
	// Reached only by a kind without a case above. With no default label, a compiler can warn when
	// an enumerator is left out.
	return queue;
}

std::string NoteText(const QueueFact<QueueNote> &note)
{
	const std::string queue = Printable(note.queue);
	switch (note.kind) {
	case QueueNote::kTakesFields:
		return queue + " takes fields from " + Printable(note.path) +
		    " (:tc=), which are not checked";
	case QueueNote::kNoInputFilter:
		return queue + " has no input filter (:if=): its jobs print without "
		    "the printer's options";
	case QueueNote::kOtherFilter:
		return queue + " runs its own filter, " + Printable(note.path) +
		    ", not qzprintconf's";
	// This note is about the host's user, not a queue, so `queue` goes unused and QueueNoteLines()
	// puts no file and line before it.
	case QueueNote::kUnknownUser:
		return "lpd's user " + Printable(note.other) + " is no user of this "
		    "host (see lpd.conf's user=, or --filter-user): who may use the "
		    "spool folder is not checked";
	case QueueNote::kPresetQueue:
		return queue + " is the queue of the printer's preset " +
		    Printable(note.path);
	}
	return queue;
}

// A queue that hands its jobs to the printer's: what the printer's own
// queue does with them.
void SayPresetQueueLeft(const std::string &where, bool bPurge)
{
	// `where` already ends in ": ", so the sentence follows it directly.
	if (!bPurge)
		std::printf("note: %sits jobs print with the printer's settings and "
		    "the queue's preset as before; remove the entry to stop them\n",
		    where.c_str());
	else
		Warn(where + "its jobs go to a queue without a printer until the "
		    "entry is removed from the printcap");
}

} // namespace

std::vector<Finding> QueueProblemFindings(const QueueReport &report)
{
	std::vector<Finding> findings;
	for (const QueueFact<QueueProblem> &problem : report.problems) {
		Finding finding;
		finding.file = report.printcap;
		finding.nLine = problem.nLine;
		// The text carries no file or line, as those travel in the finding's own fields.
		finding.what = ProblemText(problem);
		findings.push_back(finding);
	}
	return findings;
}

std::vector<std::string> QueueNoteLines(const QueueReport &report)
{
	std::vector<std::string> lines;
	for (const QueueFact<QueueNote> &note : report.notes)
		lines.push_back((note.kind == QueueNote::kUnknownUser ? "" :
		    Printable(report.printcap) + ":" + std::to_string(note.nLine) +
		    ": ") + "note: " + NoteText(note));
	return lines;
}

// Speaks of each entry it is given, without filtering, so the caller picks the entries that
// matter. Each must have at least one name, because names[0] is read unchecked.
void SayQueuesLeft(const std::string &name, const std::string &path,
    const std::vector<PrintcapEntry> &entries, bool bPurge)
{
	for (const PrintcapEntry &entry : entries) {
		const std::string where = Printable(path) + ":" +
		    std::to_string(entry.nLine) + ": the queue " + Printable(
		    entry.names[0]) + (entry.names[0] == name ? " is still there: " :
		    " still feeds " + Printable(name) + ": ");
		const std::string program = FilterProgram(entry);
		// Tested before the filter, because a queue of another name that feeds the printer would
		// otherwise get a sentence about its own filter. An entry with the printer's own name
		// always goes on to the branches below, where the filter matters only after a purge.
		if (qz::FeedsPrinter(entry, name) && entry.names[0] != name)
			SayPresetQueueLeft(where, bPurge);
		else if (!bPurge)
			std::printf("note: %sits jobs print with the printer's settings as "
			    "before; remove the entry to stop them\n", where.c_str());
		else if (qz::IsOurFilter(program))
			Warn(where + "its jobs are aborted (no such printer) until the "
			    "entry is removed from the printcap");
		else
			Warn(where + "its jobs reach " + (program.empty() ? "the printer "
			    "without a filter" : "its filter " + Printable(program)) +
			    " without the printer's files; remove or mend the entry");
	}
}

} // namespace qzadmin
