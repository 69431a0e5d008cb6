// The admin command's subcommands, one function each, as the table in
// admin_main.cpp names them: each reads its invocation, calls the layers
// below in order, and says the outcome.  Returns an exit status, or
// kMisused when the arguments do not go together.
#ifndef QZADMIN_ADMIN_COMMANDS_H
#define QZADMIN_ADMIN_COMMANDS_H

#include "invocation.h"

namespace qzadmin {

int CmdList(const Invocation &in);
int CmdShow(const Invocation &in);
int CmdGet(const Invocation &in);
int CmdSet(const Invocation &in);
int CmdDefaults(const Invocation &in);
int CmdKeys(const Invocation &in);
int CmdValues(const Invocation &in);
int CmdAdd(const Invocation &in);
int CmdPrintcap(const Invocation &in);
int CmdCheck(const Invocation &in);
int CmdAccess(const Invocation &in);
int CmdJob(const Invocation &in);
int CmdRemove(const Invocation &in);

} // namespace qzadmin

#endif
