// A printer's instance and its completion link: the qzprintconf_<printer>
// links "add" makes, which run the generic executable and complete its
// arguments under the printer's name, and "remove" takes away.  Each
// operation prints nothing: what it did comes back as steps.
#ifndef QZ_INSTANCE_LINKS_H
#define QZ_INSTANCE_LINKS_H

#include "install.h"
#include "printer_place.h"
#include "setup_steps.h"

#include <string>

namespace qz {

// Whether the printer's instance can be made: the generic executable is in
// place (kNoGeneric when not) and the instance is not (kInstanceExists).
// Returns 0, or -1 with the failure among the steps.
int CheckNewInstance(const Install &install, const PrinterPlace &place,
    SetupSteps *pSteps);

// Whether both of the printer's files are in place, for an instance added
// without them: a kFileMissing step for each that is not.  Returns 0, or
// -1 with the failures among the steps.
int RequirePrinterFiles(const PrinterPlace &place, SetupSteps *pSteps);

// What "add" made before the instance, taken away again when the instance
// cannot be made: no half-added printer.
struct MadeForInstance {
	bool bInstalled = false;  // the printer's files
	std::string rcname;       // the rcname file, when there was none
};

// Makes the completion link, then the instance, each a kCreated step.  No
// completion link is a warning (kNoCompletion), and one an interrupted
// "add" made already is kept.  When the instance cannot be made, what this
// run made is taken away again, and the failure is kFailed, or kFilesStay
// when the printer's files could not be taken out.  Returns 0, or -1 with
// the failure among the steps.
int LinkInstance(const Install &install, const PrinterPlace &place,
    const MadeForInstance &made, SetupSteps *pSteps);

// Removes the instance and its completion link, each a kRemoved step.  No
// instance is a failure (kNoInstance) unless bPurge: the files of a
// printer whose instance is gone can still be purged.  Anything at its
// place but a link or a file is no instance (kNotInstance).  Returns 0, or
// -1 with the failure among the steps.
int UnlinkInstance(const Install &install, const PrinterPlace &place,
    bool bPurge, SetupSteps *pSteps);

} // namespace qz

#endif
