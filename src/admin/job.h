// "job": what one print job of a printer prints, for its print filter.
#ifndef QZADMIN_JOB_H
#define QZADMIN_JOB_H

#include "printer_place.h"

#include <string>

namespace qzadmin {

struct JobFlags {
	std::string user;     // the job's user (LPRng's -n); "" when not known
	std::string options;  // the job's options (LPRng's -Z); "" for none
	bool bJson = false;
	std::string filterUser;  // whom to judge files as; "": lpd's user
};

// Prints one KEY=VALUE line per option, in table order, as the job's
// layers give it (job_layers.h).  What is left out
// is said on standard error; with bJson, one JSON object says it all.
// Returns 0 whenever the job can print; a status when the printer's own
// files cannot be read.
int PrintJob(const qz::PrinterPlace &place, const JobFlags &flags);

} // namespace qzadmin

#endif
