// Every user's own defaults for a printer, as root is told of them: who
// has them, what blocks them, and the folder's state when "add" cannot
// make it right.  Listing and tidying the folder is the setup layer's
// (defaults_entries.h).
#ifndef QZADMIN_DEFAULTS_FOLDER_H
#define QZADMIN_DEFAULTS_FOLDER_H

#include "defaults_entries.h"
#include "filter_user.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace qzadmin {

// "add", whose printer is in place by then: the folder made right
// (qz::EnsureDefaultsFolder()), or a warning with the remedy.
void EnsureDefaultsFolderOrWarn(const std::string &printer);

// Why an entry that is not its user's own is not, in words.
std::string TakeoverText(const qz::DefaultsEntry &entry,
    const struct stat &info);

// "show" for root: the users whose own defaults for the printer at `place`
// their jobs read (judged as `reader` opens them, against the printer
// loaded in g_RcInfo), and in words what blocks a user's (TakeoverText())
// or keeps it from being read.  Returns 0, or 1, said.
int SurveyDefaults(const qz::PrinterPlace &place, qz::FilterUser *pReader,
    std::vector<std::string> *pUsers, std::vector<std::string> *pBlocked);

} // namespace qzadmin

#endif
