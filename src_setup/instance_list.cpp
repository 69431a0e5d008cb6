// Listing the instances (instance_list.h).
#include "instance_list.h"

#include "folder_entries.h"

#include "printer_name.h"
#include "printer_paths.h"
#include "printer_place.h"

#include <algorithm>

namespace qz {
namespace {

// The printers of the printers root with both files in place that are not
// among `listed` (sorted), as warnings.
void FindPrintersWithoutInstance(const std::vector<std::string> &listed,
    SetupSteps *pSteps)
{
	std::vector<std::string> folders;
	if (ReadFolder(PrintersRoot(), &folders) != 0) {
		// Only a warning: the instances are already in *pNames, and ListInstances() still returns
		// 0 with them.
		pSteps->Warned(StepKind::kNotRead, PrintersRoot());
		return;
	}
	std::sort(folders.begin(), folders.end());
	for (const std::string &name : folders) {
		PrinterPlace place;
		// The name test comes first, so a folder still being assembled (".qzadd.Office.XXXXXX") is
		// passed over before any path is built from it. A probe that fails (below 0) counts like a
		// missing file: no warning for that printer.
		if (!IsValidPrinterName(name) ||
		    std::binary_search(listed.begin(), listed.end(), name) ||
		    PlacePrinter(name, &place) != 0 ||
		    Probe(place.szFunc) != 1 || Probe(place.szRc) != 1)
			continue;
		pSteps->Add(StepKind::kWithoutInstance, name);
	}
}

} // namespace

int ListInstances(const Install &install, std::vector<std::string> *pNames,
    SetupSteps *pSteps)
{
	std::vector<std::string> files;
	pNames->clear();
	if (ReadFolder(install.instanceDir, &files) != 0)
		return pSteps->Failed(StepAct::kRead, install.instanceDir);
	const std::size_t nPrefix = kInstancePrefix.size();
	for (const std::string &file : files) {
		// A file named exactly as the prefix is left out, since it would give an empty printer
		// name.
		if (file.compare(0, nPrefix, kInstancePrefix) == 0 &&
		    file.size() > nPrefix)
			pNames->push_back(file.substr(nPrefix));
	}
	// Must precede the call below, whose binary search needs sorted names.
	std::sort(pNames->begin(), pNames->end());
	FindPrintersWithoutInstance(*pNames, pSteps);
	return 0;
}

} // namespace qz
