// CUPS option names through the table of standard_names.h.
#include "standard_names.h"

#include "quoting.h"
#include "row_values.h"
#include "setting_rows.h"

namespace qz {
namespace {

bool SameName(const char *pszName, const std::string &lower)
{
	return lower == pszName;
}

// The row's word for a value taken as it is: exactly (bExact) or as
// LooseValue() reads it; "" when the row has no such word.
std::string WordOf(const RcInfo &printer, int nRow, const std::string &value,
    bool bExact)
{
	if (IsNumberRow(nRow, &printer))
		return value;
	const std::string word = bExact ? value :
	    LooseValue(printer, nRow, value);
	return FindParamItem(nRow, word.c_str(), &printer) >= 0 ? word : "";
}

// The keys and values the name maps onto, for a refusal.
std::string Choices(const std::string &name)
{
	std::string keys, values;
	for (const StandardName &row : kStandardNames) {
		if (!SameName(row.pszName, name) || row.pszKey == nullptr)
			continue;
		if (row.pszValue != nullptr)
			values += std::string(values.empty() ? "" : " ") + row.pszValue;
		else
			keys += std::string(keys.empty() ? "" : ", ") + row.pszKey;
	}
	if (!values.empty())
		return "one of: " + values;
	return keys.empty() ? "" : "a word of " + keys;
}

// Whether one row maps the value, exactly or as people type it.
bool MapRow(const RcInfo &printer, const StandardName &row,
    const std::string &value, bool bExact, int *pRow, std::string *pValue)
{
	const int nRow = row.pszKey != nullptr ? FindRow(printer, row.pszKey) : -1;
	if (nRow < 0)
		return false;
	if (row.pszValue == nullptr) {
		*pValue = WordOf(printer, nRow, value, bExact);
		if (pValue->empty())
			return false;
	} else if ((bExact ? value : Lower(value)) == row.pszValue) {
		*pValue = row.pszWord != nullptr ? row.pszWord : value;
	} else {
		return false;
	}
	*pRow = nRow;
	return true;
}

} // namespace

bool MapStandardName(const RcInfo &printer, const std::string &name,
    const std::string &value, int *pRow, std::string *pValue,
    std::string *pWhy)
{
	const std::string lower = Lower(name);
	bool bKnown = false;
	// A word the printer permits wins; else the first word found, which
	// the caller's check refuses with what is permitted.
	int nFirst = -1;
	std::string first;
	for (const bool bExact : {true, false}) {
		for (const StandardName &row : kStandardNames) {
			if (!SameName(row.pszName, lower))
				continue;
			bKnown = true;
			if (!MapRow(printer, row, value, bExact, pRow, pValue))
				continue;
			if (CheckValue(printer, *pRow, *pValue).nStatus == 0)
				return true;
			if (nFirst < 0) {
				nFirst = *pRow;
				first = *pValue;
			}
		}
	}
	if (!bKnown)
		return false;
	*pRow = nFirst;
	*pValue = first;
	if (nFirst < 0) {
		const std::string choices = Choices(lower);
		*pWhy = choices.empty() ? lower + ": this printer has no option "
		    "for it" : lower + ": " + Quoted(value) + " maps to nothing of "
		    "this printer's (" + choices + ")";
	}
	return true;
}

} // namespace qz
