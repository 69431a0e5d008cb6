// Which settings file a printer's jobs read, with user names and in words:
// the printer layer's rule (queue_settings.h) as "job" applies it and as
// "show" states it.
#ifndef QZ_JOB_SOURCE_H
#define QZ_JOB_SOURCE_H

#include "filter_user.h"
#include "own_defaults.h"
#include "queue_settings.h"

#include <string>
#include <sys/types.h>

namespace qz {

struct JobSource {
	QueueChoice choice;
	std::string user;  // the job's user as given, or the named file's
	                   // owner; "" when not known
	std::string printer;
	bool bUser = false;  // the user is one of this host's
	uid_t nUid = 0;      // and has this uid
	OwnDefaults defaults;  // that user's own defaults (kNone without)
	std::string filterUser;    // who judged the files, once one was
	bool bFilterSelf = false;  // and this process is that user
};

// Decides what a job of `user` ("" when not known) reads, for the printer
// at `place` whose record `own` holds (name, capability file and own settings
// loaded): the user's own defaults, and the settings file of the rcname
// rule.  Each file is judged as `reader` would open it.
void ChooseJobSource(const PrinterPlace &place, const RcInfo &own,
    const std::string &user, FilterUser *pReader, JobSource *pSource);

// The same for the jobs of whoever owns the file the rcname file names:
// whether that user's jobs read it, and if not, why.
void ChooseForNamedOwner(const PrinterPlace &place, const RcInfo &own,
    FilterUser *pReader, JobSource *pSource);

// "lpd's filter user 'X' is no user of this host: ..." when the files
// were judged as a user that does not exist; "" otherwise.
std::string UnknownReaderText(FilterUser &reader);

// A word for programs: "none", "read", "other_owner", ...
const char *DefaultsCode(DefaultsState state);

// What a user's own defaults file is, in words: its path and, when it is
// not read, why not.
std::string DefaultsText(const JobSource &source);
// The same for another file of that user's, or of the printer's, read as
// a defaults file is (a preset: job_preset.h).
std::string DefaultsText(const JobSource &source, const OwnDefaults &file);

// A word for programs: "no_rcname", "user_file", ...
const char *ReasonCode(QueueReason reason);

// Why the jobs read what they read, in words.
std::string ReasonText(const JobSource &source);

// The user's name, or the number when it has none.
std::string UserName(uid_t nUid);

} // namespace qz

#endif
