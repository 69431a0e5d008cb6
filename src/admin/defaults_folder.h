// The folder of every user's own defaults (own_defaults.h), as root sees
// it: which files there are a printer's, and whose.
#ifndef QZADMIN_DEFAULTS_FOLDER_H
#define QZADMIN_DEFAULTS_FOLDER_H

#include "durable_file.h"
#include "filter_user.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace qzadmin {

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
// does not exist).  Returns 0, or 1, said.
int ListDefaults(const std::string &printer,
    std::vector<DefaultsEntry> *pEntries);

// Makes the folder when it is missing, and puts its owner and mode right
// when they are not, saying so.  Returns 0, or 1, said.
int EnsureDefaultsFolder();

// The same for "add", whose printer is in place by then: a folder that
// cannot be made right is a warning, with the remedy.
void EnsureDefaultsFolderOrWarn(const std::string &printer);

// What each of the printer's entries is, as root sees it.
enum class EntryKind {
	kOwn,        // a plain, single-named file of the user its name gives
	kTakeover,   // anything else: someone else put it there
	kGoneUser,   // an own file whose user no longer exists
	kTemporary,  // a temporary of a rewrite
	kLock,       // the lock of a rewrite, the user's or root's
};
EntryKind KindOf(const DefaultsEntry &entry, const struct stat &info);

// Why an entry that is not its user's own is not, in words.
std::string TakeoverText(const DefaultsEntry &entry, const struct stat &info);

// "show" for root: the users whose own defaults for the printer their jobs
// read (judged as `reader` opens them, against the printer loaded in
// g_RcInfo), and in words what blocks a user's (TakeoverText()) or keeps
// it from being read.  Returns 0, or 1, said.
int SurveyDefaults(const std::string &printer, qz::FilterUser *pReader,
    std::vector<std::string> *pUsers, std::vector<std::string> *pBlocked);

// "access": the folder made right; the printer's entries that are not
// their user's own, and temporaries an hour old, removed; those of users
// who no longer exist reported, or removed with bPrune.  Each removal
// said.  Returns 0, or 1, said.
int TidyDefaults(const std::string &printer, bool bPrune);

// "remove --purge": every entry of the printer removed, each said.
// Returns 0, or 1, said.
int PurgeDefaults(const std::string &printer);

} // namespace qzadmin

#endif
