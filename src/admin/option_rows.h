// The rows of a loaded printer as the admin command names and checks them:
// the printer layer's reading (row_values.h), and what only the admin
// command says of a row.
#ifndef QZADMIN_OPTION_ROWS_H
#define QZADMIN_OPTION_ROWS_H

#include "qzfiletool.h"
#include "row_values.h"

#include <string>
#include <vector>

namespace qzadmin {

using qz::CheckValue;
using qz::FindRow;
using qz::FindRowLoose;
using qz::LooseValue;
using qz::PermittedWords;
using qz::Verdict;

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

// Sets a row to a value that CheckValue() accepted.
void ApplyValue(int nRow, const std::string &value);

} // namespace qzadmin

#endif
