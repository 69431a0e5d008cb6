// How the admin command ends a subcommand that failed: one line on
// standard error, and its exit status.  The cause of a failed file step is
// always the one the failure record (failure.h) holds: the call that
// failed set it, however deep, and it is said here in words.
#ifndef QZADMIN_ADMIN_REPORT_H
#define QZADMIN_ADMIN_REPORT_H

#include "failure.h"

#include <string>

namespace qzadmin {

// Exit statuses beyond the store's own (1: file, 5: settings structure;
// "set" and "defaults" also use the tool's 11: not permitted and 12: out
// of bounds).
constexpr int kStatusUsage = 2;     // bad arguments, printer name, key, value
constexpr int kStatusConflict = 3;  // instance or files exist / missing

// Prints "qzprintconf-admin: <message>" on standard error; returns status.
int Fail(int nStatus, const std::string &message);

// "<path>: <why>" for a file step that failed with `cause`, the call
// named where it tells the step (qz::DescribeCause()).
std::string Because(const std::string &path, const qz::Failure &cause);

// "<doing> <path>: <why>", the path escaped, the cause the latest one
// recorded: "cannot read /a/b: Permission denied", "cannot sync folder
// /a: fsync: Input/output error".
std::string FileFailure(const std::string &doing, const std::string &path);

// Fail(nStatus, FileFailure(doing, path)).
int FailOn(int nStatus, const std::string &doing, const std::string &path);

// Prints "qzprintconf-admin: warning: <message>" on standard error; the
// command's status stays as it is.
void Warn(const std::string &message);

// Syncs a folder this command changed; one that cannot be synced is a
// warning that names it.
void SyncFolderOrWarn(const std::string &folder);

} // namespace qzadmin

#endif
