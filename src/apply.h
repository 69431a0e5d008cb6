// Applying the command line's -option value pairs to the settings record.
#ifndef QZ_APPLY_H
#define QZ_APPLY_H

#include "qzfiletool.h"

// Applies the -option value pairs in order (arguments.h says which pairs),
// stopping at the first that fails, which is reported with the pair as
// detail.  Returns 0, ERR_INVALID_OPTION, ERR_PROHIBITED or
// ERR_OUT_OF_RANGE.
int ApplyCommandParameters(int argc, char **argv, RcInfo *pRcInfo);

// The checks that need neither file, for a run refused before it could
// read them: the argument count, then each parameter pair's option word,
// in order.  Returns 0, or ERR_INVALID_OPTION reported as the count check
// and ApplyCommandParameters() report it.
int CheckWithoutFiles(int argc, char **argv);

#endif
