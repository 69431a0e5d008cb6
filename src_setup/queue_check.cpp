// A printer's queue in the printcap, judged (queue_check.h).
#include "queue_check.h"

#include "filter_user.h"
#include "install.h"
#include "preset_name.h"
#include "preset_queue.h"
#include "printer_paths.h"
#include "queue_files.h"

#include <algorithm>

namespace qz {
namespace {

using Problem = QueueFact<QueueProblem>;

// The filter of the printer's own entry: this installation's, or not.
void CheckFilter(const PrintcapEntry &entry, const std::string *pFilter,
    QueueReport *pReport)
{
	// names must not be empty, here and in the other checks: CheckQueue() skips entries without a
	// name before it calls them.
	const std::string &queue = entry.names[0];
	const PrintcapField *pField = entry.Find("if");
	// The tests below run from general to particular and stop at the first that fits, so an entry
	// gets at most one remark on its filter. An "if" with an empty value counts as none, and a
	// null pFilter skips the comparison of paths.
	const std::string program = FilterProgram(entry);
	if (pField == nullptr || program.empty())
		pReport->notes.push_back({QueueNote::kNoInputFilter, entry.nLine,
		    queue, "", "", 0});
	else if (!IsOurFilter(program))
		pReport->notes.push_back({QueueNote::kOtherFilter, pField->nLine,
		    queue, program, "", 0});
	else if (pFilter != nullptr && program != *pFilter)
		pReport->problems.push_back({QueueProblem::kFilterElsewhere,
		    pField->nLine, queue, program, *pFilter, 0});
	else if (!qz::IsProgram(program))
		pReport->problems.push_back({QueueProblem::kNoFilter, pField->nLine,
		    queue, program, "", 0});
}

// The spool folder of the printer's own entry, as lpd's filter user
// finds it.
void CheckSpool(const PrintcapEntry &entry, qz::FilterUser *pUser,
    std::vector<Problem> *pProblems)
{
	const std::string &queue = entry.names[0];
	const PrintcapField *pSpool = entry.Find("sd");
	// Without "sd" the folder judged is the queue's under kSpoolRoot, and the entry's first line
	// stands in for the field's.
	const std::string folder = pSpool != nullptr ? pSpool->value :
	    std::string(qz::kSpoolRoot) + "/" + queue;
	const int nLine = pSpool != nullptr ? pSpool->nLine : entry.nLine;
	int nErrno = 0;
	// At most one problem comes of this. Only kSpoolUnseen carries the errno, and only
	// kSpoolForbidden names the user.
	switch (qz::LookAtSpool(folder, pUser, &nErrno)) {
	case qz::SpoolState::kUsable:
		return;
	case qz::SpoolState::kMissing:
		pProblems->push_back({QueueProblem::kNoSpool, nLine, queue, folder,
		    "", 0});
		return;
	case qz::SpoolState::kUnseen:
		pProblems->push_back({QueueProblem::kSpoolUnseen, nLine, queue,
		    folder, "", nErrno});
		return;
	case qz::SpoolState::kNotFolder:
		pProblems->push_back({QueueProblem::kSpoolNotFolder, nLine, queue,
		    folder, "", 0});
		return;
	case qz::SpoolState::kForbidden:
		pProblems->push_back({QueueProblem::kSpoolForbidden, nLine, queue,
		    folder, pUser->Name(), 0});
		return;
	}
}

// Printer `name`'s own entry: what it takes from others, its filter and
// its spool folder.
void CheckOwnEntry(const PrintcapEntry &entry, const std::string *pFilter,
    qz::FilterUser *pUser, QueueReport *pReport)
{
	// A "tc" is noted and not followed: Find() in the checks below sees just the fields written in
	// this entry.
	if (const PrintcapField *pTc = entry.Find("tc"))
		pReport->notes.push_back({QueueNote::kTakesFields, pTc->nLine,
		    entry.names[0], pTc->value, "", 0});
	CheckFilter(entry, pFilter, pReport);
	CheckSpool(entry, pUser, &pReport->problems);
}

// An entry that feeds printer `name`'s queue: the preset it adds, a name
// the filter takes, and its spool folder, where lpd holds its jobs until
// the printer's queue has them.
void CheckPresetQueue(const PrintcapEntry &entry, qz::FilterUser *pUser,
    QueueReport *pReport)
{
	const std::string &queue = entry.names[0];
	std::string preset;
	int nLine = entry.nLine;
	if (!AddedPreset(entry, &preset, &nLine))
		pReport->problems.push_back({QueueProblem::kNoPreset, entry.nLine,
		    queue, "", "", 0});
	else if (!IsValidPresetName(preset))
		pReport->problems.push_back({QueueProblem::kBadPreset, nLine, queue,
		    preset, "", 0});
	else
		pReport->notes.push_back({QueueNote::kPresetQueue, nLine, queue,
		    preset, "", 0});
	CheckSpool(entry, pUser, &pReport->problems);
}

} // namespace

PrintcapSource ChoosePrintcap(const std::string &named)
{
	// bNamed records that the caller chose the path. LoadPrintcap() then takes a missing file as a
	// failure, where a missing default is just not found.
	if (!named.empty())
		return {named, true};
	return {qz::PrintcapPath(), false};
}

int LoadPrintcap(const PrintcapSource &source,
    std::vector<PrintcapEntry> *pEntries, bool *pbFound)
{
	std::string text;
	if (qz::ReadPrintcapText(source.path, !source.bNamed, &text, pbFound) != 0)
		return -1;
	// When nothing was found *pEntries is left as it was, so the caller passes an empty list or
	// looks at *pbFound.
	if (*pbFound)
		*pEntries = ReadPrintcap(text);
	return 0;
}

std::string FilterProgram(const PrintcapEntry &entry)
{
	const PrintcapField *pFilter = entry.Find("if");
	if (pFilter == nullptr)
		return "";
	const std::string &command = pFilter->value;
	// The command's arguments are cut off: "/x/filter -a" gives "/x/filter". The value was trimmed
	// when read, so it does not begin with a blank; with no blank at all npos takes the whole.
	const std::size_t nEnd = command.find_first_of(" \t");
	return command.substr(0, nEnd);
}

bool IsOurFilter(const std::string &program)
{
	// Only the last part of the path counts, and it must match whole. A filter of the same name in
	// another folder passes here; CheckFilter() tells it apart when it has a path to compare.
	const std::size_t nSlash = program.rfind('/');
	return program.compare(nSlash == std::string::npos ? 0 : nSlash + 1,
	    std::string::npos, kFilterName) == 0;
}

int CheckQueue(const std::string &name, const std::string &printcap,
    const std::string &filterUser, const std::string *pFilter,
    QueueReport *pReport)
{
	const PrintcapSource source = ChoosePrintcap(printcap);
	// Set before the file is read, so the report names the path on failure too.
	pReport->printcap = source.path;
	std::vector<PrintcapEntry> entries;
	if (LoadPrintcap(source, &entries, &pReport->bFound) != 0)
		return -1;
	if (!pReport->bFound)
		return 0;
	// One FilterUser serves all entries, and Unknown() is asked after the loop, when the spool
	// checks have used it.
	qz::FilterUser user(filterUser.c_str());
	bool bHasEntry = false;
	for (const PrintcapEntry &entry : entries) {
		if (entry.names.empty() || entry.IsTemplate())
			continue;
		const std::string &queue = entry.names[0];
		// The order matters: the printer's own entry is taken first, then those that feed it. Only
		// what is left is asked whether it runs our filter for a printer that does not exist.
		// Several entries with the printer's name are each checked.
		if (queue == name) {
			bHasEntry = true;
			CheckOwnEntry(entry, pFilter, &user, pReport);
		} else if (FeedsPrinter(entry, name)) {
			CheckPresetQueue(entry, &user, pReport);
		} else if (IsOurFilter(FilterProgram(entry)) &&
		    !qz::PrinterExists(queue)) {
			pReport->problems.push_back({QueueProblem::kNoPrinter,
			    entry.nLine, queue, "", "", 0});
		}
	}
	std::stable_sort(pReport->problems.begin(), pReport->problems.end(),
	    [](const Problem &a, const Problem &b) { return a.nLine < b.nLine; });
	if (!bHasEntry)
		pReport->problems.push_back({QueueProblem::kNoEntry, 0, name, "", "",
		    0});
	else if (user.Unknown())
		pReport->notes.push_back({QueueNote::kUnknownUser, 0, name, "",
		    user.Name(), 0});
	return 0;
}

int FindQueueEntries(const std::string &name, const std::string &printcap,
    std::string *pPath, std::vector<PrintcapEntry> *pEntries)
{
	const PrintcapSource source = ChoosePrintcap(printcap);
	*pPath = source.path;
	std::vector<PrintcapEntry> entries;
	bool bFound = false;
	if (LoadPrintcap(source, &entries, &bFound) != 0)
		return -1;
	// Reached only once loading has succeeded: on failure *pEntries keeps what it held, though
	// *pPath is already set. A missing default printcap gives an empty list and 0.
	pEntries->clear();
	for (const PrintcapEntry &entry : entries) {
		if (!entry.names.empty() && entry.names[0] == name)
			pEntries->push_back(entry);
	}
	// A second pass, so that the printer's own entries come before those feeding it, whatever
	// their order in the file. Moving is fine here, as the list is local and each entry is looked
	// at for the last time.
	for (PrintcapEntry &entry : entries) {
		if (!entry.names.empty() && !entry.IsTemplate() &&
		    entry.names[0] != name && FeedsPrinter(entry, name))
			pEntries->push_back(std::move(entry));
	}
	return 0;
}

} // namespace qz
