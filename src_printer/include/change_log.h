// The one way a program sends the record of a change to the system log:
// syslog(3), facility LOG_LPR, one message a line, each after who made the
// change, by the process's uid (no program is set-user-ID):
//
//   user NAME (uid UID) LINE
//
// (NAME is "-" for a uid without a user name).  Nothing is ever said on a
// terminal, and a host where no system log listens loses the record and
// nothing else.  Declared here for the programs above this layer; defined
// once, in src/change_log.cpp, which the tool and the admin command both
// link, as printer_paths.cpp is compiled into each of them.
#ifndef QZ_CHANGE_LOG_H
#define QZ_CHANGE_LOG_H

#include <string>
#include <vector>

namespace qz {

// Sends each line under the program's own name ("qzprintconf-admin",
// "qzprintconf_Office"); nothing for none.
void SendRecord(const std::vector<std::string> &lines);

} // namespace qz

#endif
