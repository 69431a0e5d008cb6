// Shared by the fuzz targets: each input starts from the built-in record,
// and file readers read the input through a memory file, exactly as they
// read a file on disk.
#ifndef QZ_FUZZ_COMMON_H
#define QZ_FUZZ_COMMON_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "qzfiletool.h"

namespace qzfuzz {

// Puts the record back as the program starts with it, releasing any added
// constraint strings.
void RestoreRecord();

// A row as the program starts with it.
const ParamInfo &PristineRow(int nRow);

// A file holding exactly `data`, valid until the next call; its path.
const char *AsFile(const uint8_t *data, std::size_t size);

// The input as a C string (ending at its first NUL, as a C caller's would).
std::string AsText(const uint8_t *data, std::size_t size);

// Stops the fuzzer with a finding when a property does not hold.
void Check(bool bHolds, const char *pszWhat);

} // namespace qzfuzz

#endif
