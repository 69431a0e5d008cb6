// Who may change what a printer prints: root alone (the default), or root
// and the members of one group.  Whoever can write the printer's folder can
// also replace its capability file, so such a group is for printer
// administrators.
//
//                     folder              capability file   settings file
//   root alone        root:root 0755      root 0644         root 0644
//   root and group G  root:G    2775      root:G 0644       root:G 0664
//
// Either way, the rcname file (rcname_slot.h) is root:root 0777: every
// user's setting run updates it, and nobody can make it first.
//
// "add" installs a printer so, "access" puts an existing one right (also
// one added when the folder was writable by everyone), and "show" warns
// about anything of a printer that everybody may write.
#ifndef QZADMIN_PRINTER_ACCESS_H
#define QZADMIN_PRINTER_ACCESS_H

#include "durable_file.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace qzadmin {

struct Access {
	bool bGroup = false;
	gid_t nGid = 0;     // with bGroup
	std::string group;  // its name, for messages
};

// Looks up the group (empty: root alone).  Returns 0, or kStatusUsage,
// said, when there is no such group.
int FindAccess(bool bGroup, const std::string &group, Access *pAccess);

// The owner and mode of the folder holding the printer's files ("inf"),
// and of its two files.
qz::FileAccess FolderAccess(const Access &access);
qz::FileAccess FuncFileAccess(const Access &access);
qz::FileAccess SettingsFileAccess(const Access &access);
qz::FileAccess RcnameFileAccess();

// "0644 uid 0 group root": a file's mode, owner and group, as "access"
// says what it changed.
std::string DescribeAccess(const struct stat &info);

// "access": puts the printer's folders right for `access`, renews both
// files with that access (new files renamed in, so no descriptor opened
// before keeps writing them), removes the lock, backup and temporary files
// of users who may no longer change the printer, puts the rcname file right
// (SettleSlot()), and syncs it all, saying what changed.  Returns 0 or a status, said.
int SetPrinterAccess(const std::string &name, const Access &access);

// The printer's folders and files that everybody may write.
std::vector<std::string> WritableByEveryone(const std::string &name);

} // namespace qzadmin

#endif
