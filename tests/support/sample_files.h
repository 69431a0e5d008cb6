// The files of the test printer: a capability file permitting a realistic
// subset, and the rows of the built-in record as the writer emits them.
#ifndef QZ_SAMPLE_FILES_H
#define QZ_SAMPLE_FILES_H

#include <map>
#include <string>

namespace qztest {

extern const char kSampleFunc[];

// A capability file that permits every row (the job tests' printer).
extern const char kEveryRowFunc[];

// A settings file of the built-in record, under section `section`.
std::string DefaultSettings(const std::string &section);

// The same with the values of some keys changed, as the writer emits it.
std::string SettingsText(const std::string &section,
    const std::map<std::string, std::string> &changes);

} // namespace qztest

#endif
