// The rows of a loaded printer as the admin command names and checks them:
// by key (MediaType) or option word (md, -md), exactly or as people type
// them (mediatype, thick, yes), with the tool's own checks and the one rule
// for which rows can be set (setting_rows.h).
#ifndef QZADMIN_OPTION_ROWS_H
#define QZADMIN_OPTION_ROWS_H

#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qzadmin {

// The row named by a key or an option word (with or without its dash), or
// -1.
int FindRow(const std::string &name);

// The row named by a key or an option word (with or without its dash):
// an exact match, else the one row whose key or option word matches
// ignoring case; -1 when none or more than one does.
int FindRowLoose(const std::string &name);

// The value as the row knows it: for a choice row the one value word that
// matches ignoring case (and ON/OFF for on/yes/true/off/no/false where the
// row's words are ON and OFF), for a number row the text unchanged; the
// text unchanged when no single word matches (CheckValue() then refuses it).
std::string LooseValue(int nRow, const std::string &value);

// "unknown key: '<key>'", with the nearest key when one is near enough
// to be a typing mistake: "(did you mean MediaType?)".
std::string UnknownKey(const std::string &key);

// "list", "range", "fixed" or "none", after GetParamType().
const char *KindName(int nRow);

// The current value as text: the selected value word (empty when none is
// validly selected) or the number.
std::string CurrentValue(int nRow);

// The same for a row of another record (a user's own defaults).
std::string RecordValue(const RcInfo &record, int nRow);

// The value words the capability file permits, in table order.
std::vector<std::string> PermittedWords(int nRow);

// What setting a row to a value would do, checked as the tool checks a
// pair: nStatus 0 (nIndex or nValue to take), or the tool's status
// (ERR_INVALID_OPTION, ERR_PROHIBITED, ERR_OUT_OF_RANGE) with a message
// that names the key, the value and what is permitted.
struct Verdict {
	int nStatus = 0;
	std::string message;
};
Verdict CheckValue(int nRow, const std::string &value);

// Sets a row to a value that CheckValue() accepted.
void ApplyValue(int nRow, const std::string &value);

} // namespace qzadmin

#endif
