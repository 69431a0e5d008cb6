// How the admin command ends a subcommand that failed: one line on
// standard error, and its exit status.
#ifndef QZADMIN_ADMIN_REPORT_H
#define QZADMIN_ADMIN_REPORT_H

#include "failure.h"

#include <string>

namespace qzadmin {

// Exit statuses beyond the store's own (1: file, 5: settings structure;
// "set" also uses the tool's 11: not permitted and 12: out of bounds).
constexpr int kStatusUsage = 2;     // bad arguments, printer name, key, value
constexpr int kStatusConflict = 3;  // instance or files exist / missing

// Prints "qzprintconf-admin: <message>" on standard error; returns status.
int Fail(int nStatus, const std::string &message);

// "<path>: <why>" for a file step that failed with `cause`.
std::string Because(const std::string &path, const qz::Failure &cause);

} // namespace qzadmin

#endif
