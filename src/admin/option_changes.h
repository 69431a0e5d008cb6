// The words "set" and "defaults" share for a change refused as asked: a
// word without "=", an unknown key, a value not permitted, or a failure
// the store said itself.
#ifndef QZADMIN_OPTION_CHANGES_H
#define QZADMIN_OPTION_CHANGES_H

#include "options_change.h"

namespace qzadmin {

// Says the failure (kPair, kKey, kValue; kStore was said) and returns
// the command's status.
int SayRefusedWord(const qz::ChangeResult &result);

} // namespace qzadmin

#endif
