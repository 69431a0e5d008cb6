// The rows of a loaded printer as people name them and the tool checks
// them: by key (MediaType) or option word (md, -md), exactly or as people
// type them (mediatype, thick, yes), with the tool's own checks and the
// one rule for which rows can be set (setting_rows.h).  A print job's own
// options and the admin command's pairs are read alike.  Each function
// takes the record it reads: the printer's, its capability file loaded.
#ifndef QZ_ROW_VALUES_H
#define QZ_ROW_VALUES_H

#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qz {

// The row named by a key or an option word (with or without its dash), or
// -1.
int FindRow(const RcInfo &record, const std::string &name);

// The row named by a key or an option word (with or without its dash):
// an exact match, else the one row whose key or option word matches
// ignoring case; -1 when none or more than one does.
int FindRowLoose(const RcInfo &record, const std::string &name);

// The value as the row knows it: for a choice row the one value word that
// matches ignoring case (and ON/OFF for on/yes/true/off/no/false where the
// row's words are ON and OFF), for a number row the text unchanged; the
// text unchanged when no single word matches (CheckValue() then refuses it).
std::string LooseValue(const RcInfo &record, int nRow,
    const std::string &value);

// The text with ASCII capitals made small.
std::string Lower(std::string text);

// The value words the capability file permits, in table order.
std::vector<std::string> PermittedWords(const RcInfo &record, int nRow);

// What setting a row to a value would do, checked as the tool checks a
// pair: nStatus 0 (nIndex or nValue to take), or the tool's status
// (ERR_INVALID_OPTION, ERR_PROHIBITED, ERR_OUT_OF_RANGE) with a message
// that names the key, the value and what is permitted.
struct Verdict {
	int nStatus = 0;
	std::string message;
};
Verdict CheckValue(const RcInfo &record, int nRow, const std::string &value);

// A row's value as text: the selected value word (empty when none is
// validly selected) or the number.
std::string RecordValue(const RcInfo &record, int nRow);

// Sets a row to a value that CheckValue() accepted.
void ApplyValue(RcInfo *pRecord, int nRow, const std::string &value);

} // namespace qz

#endif
