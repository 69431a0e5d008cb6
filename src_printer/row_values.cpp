// Rows by key or option word, exactly or ignoring case; values as the rows
// know them; and the tool's checks with messages that say what is
// permitted.
#include "row_values.h"

#include "quoting.h"
#include "setting_rows.h"

#include <cstdlib>

namespace qz {
namespace {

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
int FindKey(const RcInfo &record, const std::string &key)
{
	for (int nRow = 0; nRow < record.nParamCount; ++nRow) {
		if (key == record.pParams[nRow].pszKey)
			return nRow;
	}
	return -1;
}

// The row whose option word (-md) is exactly `option`, or -1.
int FindOption(const RcInfo &record, const std::string &option)
{
	for (int nRow = 0; nRow < record.nParamCount; ++nRow) {
		const char *pszOption = record.pParams[nRow].pszOption;
		if (pszOption != nullptr && option == pszOption)
			return nRow;
	}
	return -1;
}

} // namespace

int FindRow(const RcInfo &record, const std::string &name)
{
	const int nRow = FindKey(record, name);
	if (nRow >= 0)
		return nRow;
	const int nByOption = FindOption(record, name);
	return nByOption >= 0 ? nByOption : FindOption(record, "-" + name);
}

std::string Lower(std::string text)
{
	for (char &c : text) {
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	}
	return text;
}

namespace {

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

int FindRowLoose(const RcInfo &record, const std::string &name)
{
	const int nExact = FindRow(record, name);
	if (nExact >= 0)
		return nExact;
	// Two rows matching ignoring case: no guess.
	const std::string wanted = Lower(name);
	int nFound = -1;
	for (int nRow = 0; nRow < record.nParamCount; ++nRow) {
		if (!NamesRowLoosely(record.pParams[nRow], wanted))
			continue;
		if (nFound >= 0)
			return -1;
		nFound = nRow;
	}
	return nFound;
}

std::string LooseValue(const RcInfo &record, int nRow,
    const std::string &value)
{
	const ParamInfo &param = record.pParams[nRow];
	if (IsNumberRow(nRow, &record) ||
	    FindParamItem(nRow, value.c_str(), &record) >= 0)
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

std::vector<std::string> PermittedWords(const RcInfo &record, int nRow)
{
	std::vector<std::string> words;
	const ParamInfo &param = record.pParams[nRow];
	for (int i = 0; i < param.nItemCount; ++i) {
		if (param.nEnable[i] == 1)
			words.emplace_back(param.ppszValue[i]);
	}
	return words;
}

Verdict CheckValue(const RcInfo &record, int nRow, const std::string &value)
{
	const ParamInfo &param = record.pParams[nRow];
	const std::string key = param.pszKey;
	if (!IsSettableRow(nRow, &record))
		return {ERR_INVALID_OPTION, key + " cannot be set"};
	if (IsNumberRow(nRow, &record)) {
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
	const int nChoice = FindParamItem(nRow, value.c_str(), &record);
	if (nChoice >= 0 && param.nEnable[nChoice] == 1)
		return {};
	std::string permitted;
	for (const std::string &word : PermittedWords(record, nRow))
		permitted += (permitted.empty() ? "" : " ") + word;
	return {nChoice < 0 ? ERR_INVALID_OPTION : ERR_PROHIBITED,
	    key + ": " + Quoted(value) + " is not permitted; permitted: " +
	    (permitted.empty() ? "none" : permitted)};
}

std::string RecordValue(const RcInfo &record, int nRow)
{
	const ParamInfo &param = record.pParams[nRow];
	if (IsNumberRow(nRow, &record))
		return std::to_string(param.nValue);
	const char *pszWord = GetParamValueString(param.pszKey, &record);
	return pszWord != nullptr ? pszWord : "";
}

void ApplyValue(RcInfo *pRecord, int nRow, const std::string &value)
{
	if (IsNumberRow(nRow, pRecord))
		(void)SetNumericalParam(nRow, value.c_str(), pRecord, 1);
	else
		(void)SelectParamItem(nRow, value.c_str(), pRecord, 1);
}

} // namespace qz
