// The folder of every user's own defaults (own_defaults.h), as root sees
// it: which files there are a printer's, and whose.
#ifndef QZADMIN_DEFAULTS_FOLDER_H
#define QZADMIN_DEFAULTS_FOLDER_H

#include "durable_file.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace qzadmin {

// Root's, sticky, writable and searchable by all, listable by root alone.
constexpr mode_t kDefaultsFolderMode = 01733;

struct DefaultsEntry {
	std::string name;   // "<printer>.<uid>", or a temporary of one
	std::string path;
	bool bTemporary;    // "<printer>.<uid>.qztmp.XXXXXX"
	uid_t nUid;         // the uid its name gives
};

// The entries of the printer's files in the folder (none when the folder
// does not exist).  Returns 0, or 1, said.
int ListDefaults(const std::string &printer,
    std::vector<DefaultsEntry> *pEntries);

// Makes the folder when it is missing, and puts its owner and mode right
// when they are not.  Returns 0, or 1, said; *pbChanged tells whether it
// changed anything.
int EnsureDefaultsFolder(bool *pbChanged);

} // namespace qzadmin

#endif
