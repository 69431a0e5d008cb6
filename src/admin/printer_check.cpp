// "check" (printer_check.h): the findings of the printer layer, and its
// queue's, in the words and order the command has always printed them.
#include "printer_check.h"

#include "admin_report.h"
#include "install.h"
#include "printer_queue.h"
#include "quoting.h"

#include <cstdio>

namespace qzadmin {

using qz::Printable;

void PrintFindings(const std::vector<Finding> &findings)
{
	for (const Finding &finding : findings)
		std::fprintf(stderr, "%s:%d: %s\n", Printable(finding.file).c_str(),
		    finding.nLine, finding.what.c_str());
}

int RunCheck(const qz::PrinterPlace &place, const CheckFlags &flags)
{
	const std::string name = place.szName;
	std::vector<Finding> findings;
	// This also loads the printer into g_RcInfo. A status here ends the command before the queue
	// is looked at.
	int nStatus = qz::CheckPrinter(place, &g_RcInfo, &findings);
	if (nStatus != 0)
		return nStatus;
	QueueReport queue;
	// A printcap that cannot be read is reported at once, but its status is only kept: the
	// findings in the printer's files are still printed before the command returns it.
	const int nQueue = CheckQueue(name, flags.printcap, flags.filterUser,
	    flags.pInstall != nullptr ? &flags.pInstall->filter : nullptr,
	    &queue) == 0 ? 0 : FailOn(1, "cannot read", queue.printcap);
	PrintFindings(findings);
	// The status set here lasts through the queue part, where nothing puts it back to 0. Two
	// findings and a ready queue still return 1.
	if (!findings.empty())
		nStatus = Fail(1, "check: " + name + ": " + std::to_string(
		    findings.size()) + (findings.size() == 1 ? " line" : " lines") +
		    " the tool cannot use as written");
	else
		std::printf("%s: both files are clean\n", name.c_str());
	if (nQueue != 0)
		return nQueue;
	for (const std::string &note : QueueNoteLines(queue))
		std::printf("%s\n", note.c_str());
	PrintFindings(QueueProblemFindings(queue));
	// Without a printcap the status stays what the printer's files made it, so two files with no
	// findings still return 0.
	if (!queue.bFound)
		std::printf("note: no printcap at %s: the queue of %s is not "
		    "checked\n", Printable(queue.printcap).c_str(), name.c_str());
	else if (!queue.problems.empty())
		nStatus = Fail(1, "check: " + name + ": " + std::to_string(
		    queue.problems.size()) + (queue.problems.size() == 1 ?
		    " problem" : " problems") + " with its queue in " +
		    Printable(queue.printcap));
	else
		std::printf("%s: its queue in %s is ready\n", name.c_str(),
		    Printable(queue.printcap).c_str());
	return nStatus;
}

} // namespace qzadmin
