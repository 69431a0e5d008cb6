// A preset's name: the one rule for the names of the presets of a printer
// (root's, printer_preset.h, and each user's, own_defaults.h), which the
// admin command and a job's "preset=NAME" both check.
#ifndef QZ_PRESET_NAME_H
#define QZ_PRESET_NAME_H

#include <cstddef>
#include <string>
#include <string_view>

namespace qz {

inline constexpr std::size_t kPresetNameMax = 31;

// What is wrong with `name` as a preset's name, in one line ("" when
// nothing is): 1 to kPresetNameMax characters, a letter first, then
// letters, digits, "_" and "-".  "qztmp" and "qzlock" are taken: a user's
// preset file is "<printer>.<uid>.<preset>", and those words end the names
// of the temporaries and old locks of the user's own defaults file.
std::string PresetNameProblem(std::string_view name);

inline bool IsValidPresetName(std::string_view name)
{
	return PresetNameProblem(name).empty();
}

} // namespace qz

#endif
