// Rows by key or option word, exactly or ignoring case; values as the rows
// know them; and the tool's checks with messages that say what is
// permitted.
#include "option_rows.h"

#include "quoting.h"
#include "setting_rows.h"

#include <algorithm>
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

// The row of a key (MediaType), or -1.
int FindKey(const std::string &key)
{
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		if (key == Row(nRow).pszKey)
			return nRow;
	}
	return -1;
}

} // namespace

int FindRow(const std::string &name)
{
	const int nRow = FindKey(name);
	if (nRow >= 0)
		return nRow;
	const int nByOption = FindParamByOption(name.c_str());
	return nByOption >= 0 ? nByOption :
	    FindParamByOption(("-" + name).c_str());
}

namespace {

std::string Lower(std::string text)
{
	for (char &c : text) {
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	}
	return text;
}

// Whether a row is named by `wanted` (lower case) ignoring case: its key,
// or its option word with or without the dash.
bool NamesRowLoosely(const ParamInfo &param, const std::string &wanted)
{
	if (wanted == Lower(param.pszKey))
		return true;
	if (param.pszOption == nullptr)
		return false;
	const std::string option = Lower(param.pszOption);
	return wanted == option || wanted == option.substr(1);
}

// Whether a choice row's words are exactly OFF and ON, the rows where
// people write yes, no, true and false.
bool IsOnOffRow(const ParamInfo &param)
{
	if (param.nItemCount != 2)
		return false;
	const std::string first = param.ppszValue[0], second = param.ppszValue[1];
	return (first == "OFF" && second == "ON") ||
	    (first == "ON" && second == "OFF");
}

// "ON" or "OFF" for the words people use for them, else empty.
std::string OnOffWord(const std::string &lower)
{
	if (lower == "on" || lower == "yes" || lower == "true")
		return "ON";
	if (lower == "off" || lower == "no" || lower == "false")
		return "OFF";
	return "";
}

} // namespace

int FindRowLoose(const std::string &name)
{
	const int nExact = FindRow(name);
	if (nExact >= 0)
		return nExact;
	// Two rows matching ignoring case: no guess.
	const std::string wanted = Lower(name);
	int nFound = -1;
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		if (!NamesRowLoosely(Row(nRow), wanted))
			continue;
		if (nFound >= 0)
			return -1;
		nFound = nRow;
	}
	return nFound;
}

std::string LooseValue(int nRow, const std::string &value)
{
	const ParamInfo &param = Row(nRow);
	if (qz::IsNumberRow(nRow, &g_RcInfo) ||
	    FindParamItem(nRow, value.c_str(), &g_RcInfo) >= 0)
		return value;
	const std::string wanted = Lower(value);
	if (IsOnOffRow(param)) {
		const std::string word = OnOffWord(wanted);
		if (!word.empty())
			return word;
	}
	// Two words matching ignoring case: no guess.
	const char *pszFound = nullptr;
	for (int i = 0; i < param.nItemCount; ++i) {
		if (wanted != Lower(param.ppszValue[i]))
			continue;
		if (pszFound != nullptr)
			return value;
		pszFound = param.ppszValue[i];
	}
	return pszFound != nullptr ? pszFound : value;
}

namespace {

// Edits (insert, delete, replace) that turn a into b.
std::size_t Distance(const std::string &a, const std::string &b)
{
	std::vector<std::size_t> row(b.size() + 1);
	for (std::size_t j = 0; j <= b.size(); ++j)
		row[j] = j;
	for (std::size_t i = 1; i <= a.size(); ++i) {
		std::size_t nDiagonal = row[0];
		row[0] = i;
		for (std::size_t j = 1; j <= b.size(); ++j) {
			const std::size_t nAbove = row[j];
			row[j] = std::min({row[j] + 1, row[j - 1] + 1,
			    nDiagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
			nDiagonal = nAbove;
		}
	}
	return row[b.size()];
}

} // namespace

std::string UnknownKey(const std::string &key)
{
	const std::string wanted = Lower(key);
	// Near enough: a third of the word may be mistyped, one letter at least.
	std::size_t nBest = std::max<std::size_t>(1, wanted.size() / 3) + 1;
	const char *pszBest = nullptr;
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		const ParamInfo &param = Row(nRow);
		if (!qz::IsSettableRow(nRow, &g_RcInfo))
			continue;
		const std::string option = Lower(param.pszOption + 1);
		const std::size_t nDistance = std::min(
		    Distance(wanted, Lower(param.pszKey)), Distance(wanted, option));
		if (nDistance < nBest) {
			nBest = nDistance;
			pszBest = param.pszKey;
		}
	}
	std::string message = "unknown key: " + Quoted(key);
	if (pszBest != nullptr && !key.empty())
		message += std::string(" (did you mean ") + pszBest + "?)";
	return message;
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

std::string CurrentValue(int nRow)
{
	return RecordValue(g_RcInfo, nRow);
}

std::string RecordValue(const RcInfo &record, int nRow)
{
	const ParamInfo &param = record.pParams[nRow];
	if (qz::IsNumberRow(nRow, &record))
		return std::to_string(param.nValue);
	const char *pszWord = GetParamValueString(param.pszKey, &record);
	return pszWord != nullptr ? pszWord : "";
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
	if (!qz::IsSettableRow(nRow, &g_RcInfo))
		return {ERR_INVALID_OPTION, key + " cannot be set"};
	if (qz::IsNumberRow(nRow, &g_RcInfo)) {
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
	const int nChoice = FindParamItem(nRow, value.c_str(), &g_RcInfo);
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
	if (qz::IsNumberRow(nRow, &g_RcInfo))
		(void)SetNumericalParam(nRow, value.c_str(), &g_RcInfo, 1);
	else
		(void)SelectParamItem(nRow, value.c_str(), &g_RcInfo, 1);
}

} // namespace qzadmin
