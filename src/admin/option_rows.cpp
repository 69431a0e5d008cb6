// Rows by key or option word, and the tool's checks with messages that say
// what is permitted.
#include "option_rows.h"

#include "quoting.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace qzadmin {
namespace {

const ParamInfo &Row(int nRow)
{
	return g_RcInfo.pParams[nRow];
}

// A number as the admin command takes it: an optional sign and digits,
// nothing else (the tool's own reading would take "12abc" as 12).
bool ParseNumber(const std::string &text, long *pnValue)
{
	if (text.empty() || text.size() > 12)
		return false;
	std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
	if (i == text.size())
		return false;
	for (; i < text.size(); ++i) {
		if (text[i] < '0' || text[i] > '9')
			return false;
	}
	*pnValue = std::strtol(text.c_str(), nullptr, 10);
	return true;
}

} // namespace

int FindRow(const std::string &name)
{
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		const ParamInfo &param = Row(nRow);
		if (name == param.pszKey)
			return nRow;
		if (param.pszOption != nullptr && (name == param.pszOption ||
		    "-" + name == param.pszOption))
			return nRow;
	}
	return -1;
}

const char *KindName(int nRow)
{
	switch (GetParamType(nRow, &g_RcInfo)) {
	case PARAM_TYPE_LIST:
		return "list";
	case PARAM_TYPE_RANGE:
		return "range";
	case PARAM_TYPE_FIXED:
		return "fixed";
	default:
		return "none";
	}
}

bool IsNumberRow(int nRow)
{
	return GetParamType(nRow, &g_RcInfo) == PARAM_TYPE_RANGE;
}

std::string CurrentValue(int nRow)
{
	const ParamInfo &param = Row(nRow);
	if (IsNumberRow(nRow))
		return std::to_string(param.nValue);
	if (param.nIndex < 0 || param.nIndex >= param.nItemCount)
		return "";
	return param.ppszValue[param.nIndex];
}

std::vector<std::string> PermittedWords(int nRow)
{
	std::vector<std::string> words;
	const ParamInfo &param = Row(nRow);
	for (int i = 0; i < param.nItemCount; ++i) {
		if (param.nEnable[i] == 1)
			words.emplace_back(param.ppszValue[i]);
	}
	return words;
}

Verdict CheckValue(int nRow, const std::string &value)
{
	const ParamInfo &param = Row(nRow);
	const std::string key = param.pszKey;
	if (param.pszOption == nullptr)
		return {ERR_INVALID_OPTION, key + " cannot be set"};
	if (IsNumberRow(nRow)) {
		long nNumber = 0;
		if (!ParseNumber(value, &nNumber))
			return {ERR_INVALID_OPTION, key + ": " + Quoted(value) +
			    " is not a number"};
		if (nNumber < param.nMin || nNumber > param.nMax)
			return {ERR_OUT_OF_RANGE, key + ": " + Printable(value) +
			    " is outside " + std::to_string(param.nMin) + ".." +
			    std::to_string(param.nMax)};
		return {};
	}
	int nChoice = -1;
	for (int i = 0; i < param.nItemCount && nChoice < 0; ++i) {
		if (value == param.ppszValue[i])
			nChoice = i;
	}
	if (nChoice >= 0 && param.nEnable[nChoice] == 1)
		return {};
	std::string permitted;
	for (const std::string &word : PermittedWords(nRow))
		permitted += (permitted.empty() ? "" : " ") + word;
	return {nChoice < 0 ? ERR_INVALID_OPTION : ERR_PROHIBITED,
	    key + ": " + Quoted(value) + " is not permitted; permitted: " +
	    (permitted.empty() ? "none" : permitted)};
}

void ApplyValue(int nRow, const std::string &value)
{
	if (IsNumberRow(nRow))
		(void)SetNumericalParam(nRow, value.c_str(), &g_RcInfo, 1);
	else
		(void)SelectParamItem(nRow, value.c_str(), &g_RcInfo, 1);
}

} // namespace qzadmin
