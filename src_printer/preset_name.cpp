// A preset's name (preset_name.h).
#include "preset_name.h"

#include "quoting.h"

namespace qz {
namespace {

bool IsLetter(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string PresetNameProblem(std::string_view name)
{
	const std::string quoted = Quoted(std::string(name));
	if (name.empty())
		return "a preset name is empty";
	if (name.size() > kPresetNameMax)
		return "preset name " + quoted + " is longer than " +
		    std::to_string(kPresetNameMax) + " characters";
	if (!IsLetter(name[0]))
		return "preset name " + quoted + " does not start with a letter";
	for (const char c : name) {
		if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '-')
			return "preset name " + quoted + " holds " +
			    Quoted(std::string(1, c)) + ": only letters, digits, "
			    "\"_\" and \"-\" may follow its first letter";
	}
	if (name == "qztmp" || name == "qzlock")
		return "preset name " + quoted + " is taken by the files beside "
		    "users' own defaults";
	return "";
}

} // namespace qz
