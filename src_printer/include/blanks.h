// Text without the spaces and tabs around it: what people type around
// "-Z" items, keys and values ("md=Thick, copies=2") means nothing.
#ifndef QZ_BLANKS_H
#define QZ_BLANKS_H

#include <string_view>

namespace qz {

inline std::string_view WithoutBlanks(std::string_view text)
{
	const std::size_t nStart = text.find_first_not_of(" \t");
	if (nStart == std::string_view::npos)
		return {};
	return text.substr(nStart, text.find_last_not_of(" \t") - nStart + 1);
}

} // namespace qz

#endif
