// Who may change what a printer prints: root alone (the default), or root
// and the members of one group.  Whoever can write the printer's folder can
// also replace its capability file, so such a group is for printer
// administrators.
//
//                     folder              capability file   settings file
//   root alone        root:root 0755      root 0644         root 0644
//   root and group G  root:G    2775      root:G 0644       root:G 0664
//
// Either way, the rcname file (rcname_settle.h) is root:root 0777: every
// user's setting run updates it, and nobody can make it first.
//
// This file holds the table; putting a printer so is access_repair.h's and
// printer_assembly.h's.
#ifndef QZ_ACCESS_MODES_H
#define QZ_ACCESS_MODES_H

#include "durable_file.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace qz {

struct Access {
	bool bGroup = false;
	gid_t nGid = 0;     // with bGroup
	std::string group;  // its name
};

// Files are given to root only by root; anyone else (a test, a user trying
// the command on a printer of their own) keeps owning them.
uid_t AccessOwner();

// The owner and mode of the folder holding the printer's files ("inf"),
// and of its two files.
FileAccess FolderAccess(const Access &access);
FileAccess FuncFileAccess(const Access &access);
FileAccess SettingsFileAccess(const Access &access);
FileAccess RcnameFileAccess();

// "0644 uid 0 group root": a file's mode, owner and group, as a repair
// tells what it changed.
std::string DescribeAccess(const struct stat &info);

} // namespace qz

#endif
