// A printer's rcname file as "show" tells of it: the slot judged by the
// setup layer (rcname_settle.h), as a word for programs and a warning for
// people.
#ifndef QZADMIN_RCNAME_SLOT_H
#define QZADMIN_RCNAME_SLOT_H

#include "rcname_settle.h"

#include <string>
#include <sys/types.h>

namespace qzadmin {

using qz::RcnameSlot;
using qz::SlotState;

// A word for programs: "owned_by_user", "extra_names", "not_a_file",
// "mode"; nullptr when nothing is wrong.
const char *SlotProblem(SlotState state);

// The "Warning: ..." line (no line end) "show" prints for it; "" when
// nothing is wrong.
std::string SlotWarning(const std::string &printer, const RcnameSlot &slot);

} // namespace qzadmin

#endif
