// The folder of every user's own defaults (own_defaults.h), as root sees
// it: which files there are a printer's, and whose; the folder made right,
// and the printer's files there tidied or removed.
#ifndef QZ_DEFAULTS_ENTRIES_H
#define QZ_DEFAULTS_ENTRIES_H

#include "printer_place.h"
#include "setup_steps.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace qz {

// Root's, sticky, writable and searchable by all, listable by root alone.
constexpr mode_t kDefaultsFolderMode = 01733;

struct DefaultsEntry {
	std::string name;   // "<printer>.<uid>", or a temporary or lock of one;
	                    // or a preset "<printer>.<uid>.<preset>", or its
	                    // temporary (printer_place.h)
	std::string path;
	bool bTemporary;    // "<printer>.<uid>[.<preset>].qztmp" or
	                    // ".qztmp.XXXXXX"
	bool bLock;         // "<printer>.<uid>.qzlock", which nothing takes now
	uid_t nUid;         // the uid its name gives
	std::string preset;  // the preset's name; "" for the own defaults
};

// The entries of the printer's files in the folder (none when the folder
// does not exist).  Returns 0, or -1 with the failure among the steps.
int ListDefaults(const PrinterPlace &place,
    std::vector<DefaultsEntry> *pEntries, SetupSteps *pSteps);

// Makes the folder when it is missing, and puts its owner and mode right
// when they are not (a kAccess step then).  Returns 0, or -1 with the
// failure among the steps.
int EnsureDefaultsFolder(SetupSteps *pSteps);

// What each of the printer's entries is, as root sees it.
enum class EntryKind {
	kOwn,        // a plain, single-named file of the user its name gives
	kTakeover,   // anything else, or someone else's at the temporary's
	             // one name: someone else put it there
	kGoneUser,   // an own file whose user no longer exists
	kOtherUser,  // an own file written for another user of the uid
	kTemporary,  // a temporary of a rewrite
	kLock,       // a lock file from before files were their own locks
};
EntryKind KindOf(const DefaultsEntry &entry, const struct stat &info);

// "access": the folder made right; the printer's entries that are not
// their user's own, lock files, and temporaries an hour old, removed, and
// a user's own name taken back from someone else given back to them as an
// empty file of theirs, which nobody else can remove; those of users who
// no longer exist reported (kGoneUser, the uid its detail) and those
// written for another user of the uid (kOtherUser, that user's name its
// detail), or removed with bPrune.  Returns 0, or -1 with the failures
// among the steps.
int TidyDefaults(const PrinterPlace &place, bool bPrune, SetupSteps *pSteps);

// "remove --purge": every entry of the printer removed.  Returns 0, or -1
// with the failures among the steps.
int PurgeDefaults(const PrinterPlace &place, SetupSteps *pSteps);

} // namespace qz

#endif
