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

using qz::ApplyValue;
using qz::CheckValue;
using qz::FindRow;
using qz::FindRowLoose;
using qz::LooseValue;
using qz::PermittedWords;
using qz::RecordValue;
using qz::Verdict;

// "unknown key: '<key>'", with the nearest key when one is near enough
// to be a typing mistake: "(did you mean MediaType?)", among the rows
// `record` can set.
std::string UnknownKey(const RcInfo &record, const std::string &key);

// "list", "range", "fixed" or "none", after GetParamType().
const char *KindName(const RcInfo &record, int nRow);

} // namespace qzadmin

#endif
