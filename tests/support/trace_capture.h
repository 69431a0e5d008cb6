// A trace sink for tests: keeps every trace line so a test can read them.
#ifndef QZ_TRACE_CAPTURE_H
#define QZ_TRACE_CAPTURE_H

#include <string>

namespace qztest {

// Everything traced since the last ClearTrace().
const std::string &TraceText();
void ClearTrace();

} // namespace qztest

#endif
