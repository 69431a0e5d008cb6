// The files of the test printer: a capability file permitting a realistic
// subset, and the rows of the built-in record as the writer emits them.
#ifndef QZ_SAMPLE_FILES_H
#define QZ_SAMPLE_FILES_H

#include <string>

namespace qztest {

extern const char kSampleFunc[];

// A settings file of the built-in record, under section `section`.
std::string DefaultSettings(const std::string &section);

} // namespace qztest

#endif
