// Which settings file a printer's jobs read, with user names and in words:
// the printer layer's rule (queue_settings.h) as "job" applies it and as
// "show" states it.
#ifndef QZADMIN_JOB_SOURCE_H
#define QZADMIN_JOB_SOURCE_H

#include "queue_settings.h"

#include <string>
#include <sys/types.h>

namespace qzadmin {

struct JobSource {
	qz::QueueChoice choice;
	std::string user;  // the job's user as given, or the named file's
	                   // owner; "" when not known
	std::string printer;
};

// Decides which settings file a job of `user` ("" when not known) reads,
// for the printer whose record `own` holds (name, capability file and own
// settings loaded).
void ChooseJobSource(const RcInfo &own, const std::string &user,
    JobSource *pSource);

// The same for the jobs of whoever owns the file the rcname file names:
// whether that user's jobs read it, and if not, why.
void ChooseForNamedOwner(const RcInfo &own, JobSource *pSource);

// A word for programs: "no_rcname", "user_file", ...
const char *ReasonCode(qz::QueueReason reason);

// Why the jobs read what they read, in words.
std::string ReasonText(const JobSource &source);

// The user's name, or the number when it has none.
std::string UserName(uid_t nUid);

} // namespace qzadmin

#endif
