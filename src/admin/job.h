// "job": what one print job of a printer prints, for its print filter.
#ifndef QZADMIN_JOB_H
#define QZADMIN_JOB_H

#include <string>

namespace qzadmin {

struct JobFlags {
	std::string user;     // the job's user (LPRng's -n); "" when not known
	std::string options;  // the job's options (LPRng's -Z); "" for none
	bool bJson = false;
};

// Prints one KEY=VALUE line per option, in table order: the settings file
// the job reads (job_source.h), every value checked against the
// capability file, then the job's own options over it.  What is left out
// is said on standard error; with bJson, one JSON object says it all.
// Returns 0 whenever the job can print; a status when the printer's own
// files cannot be read.
int PrintJob(const std::string &name, const JobFlags &flags);

} // namespace qzadmin

#endif
