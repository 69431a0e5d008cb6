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
	std::string name;   // "<printer>.<uid>", or a temporary or lock of one
	std::string path;
	bool bTemporary;    // "<printer>.<uid>.qztmp.XXXXXX"
	bool bLock;         // "<printer>.<uid>.qzlock", while a run holds it
	uid_t nUid;         // the uid its name gives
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
	kTakeover,   // anything else: someone else put it there
	kGoneUser,   // an own file whose user no longer exists
	kTemporary,  // a temporary of a rewrite
	kLock,       // the lock of a rewrite, the user's or root's
};
EntryKind KindOf(const DefaultsEntry &entry, const struct stat &info);

// "access": the folder made right; the printer's entries that are not
// their user's own, and temporaries an hour old, removed; those of users
// who no longer exist reported (kGoneUser, the uid its detail), or
// removed with bPrune.  Returns 0, or -1 with the failures among the steps.
int TidyDefaults(const PrinterPlace &place, bool bPrune, SetupSteps *pSteps);

// "remove --purge": every entry of the printer removed.  Returns 0, or -1
// with the failures among the steps.
int PurgeDefaults(const PrinterPlace &place, SetupSteps *pSteps);

} // namespace qz

#endif
