// How the temporary file beside a path is named: "<path>.qztmp.XXXXXX".
// The writer makes it, and whoever clears what a killed writer left
// (RemoveStaleTemporaries(), the admin command's leftovers) knows it by
// this name.
#ifndef QZ_TEMP_NAME_H
#define QZ_TEMP_NAME_H

#include <cstddef>

namespace qz {

// What goes between a path and the random part of its temporary files.
inline constexpr char kTempInfix[] = ".qztmp.";

// The random part of a temporary file's name, after kTempInfix.
inline constexpr std::size_t kTempRandomLength = 6;

} // namespace qz

#endif
