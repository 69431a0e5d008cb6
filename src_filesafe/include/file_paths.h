// Cutting a path to its folder, without allocating: the tool's setting run
// allocates nothing, and the folder is needed wherever a file is replaced by
// a rename in it.
#ifndef QZ_FILE_PATHS_H
#define QZ_FILE_PATHS_H

#include <string_view>

namespace qz {

// The folder of a path: "." for a bare name, "/" for a file in the root,
// otherwise everything before the last "/".  A view into `path`, except for
// "." and "/", which are static text.
constexpr std::string_view FolderOf(std::string_view path)
{
	const std::size_t nSlash = path.rfind('/');
	if (nSlash == std::string_view::npos)
		return ".";
	if (nSlash == 0)
		return "/";
	return std::string_view(path.data(), nSlash);
}

} // namespace qz

#endif
