// Choices of a row: finding a value word, and the word selected.
#include "store_rows.h"

#include "store_text.h"

using qz::View;

int qz::FindChoice(const ParamInfo &param, std::string_view value)
{
	for (int i = 0; i < param.nItemCount; ++i) {
		if (qz::Equals(param.ppszValue[i], value))
			return i;
	}
	return -1;
}

std::string_view qz::SelectedWord(const ParamInfo &param)
{
	if (param.nIndex < 0 || param.nIndex >= param.nItemCount)
		return {};
	return View(param.ppszValue[param.nIndex]);
}
