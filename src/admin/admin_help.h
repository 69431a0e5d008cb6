// What each subcommand is for, in one line: "qzprintconf-admin --help"
// prints it under the subcommand's usage line.
#ifndef QZADMIN_ADMIN_HELP_H
#define QZADMIN_ADMIN_HELP_H

#include <string_view>

namespace qzadmin {

// The purpose of subcommand `name`; empty for a name it does not know.
std::string_view PurposeOf(std::string_view name);

} // namespace qzadmin

#endif
