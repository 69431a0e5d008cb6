// A job's own options: LPRng's "-Z" text, comma-separated KEY=VALUE items
// (several "lpr -Z" are joined by commas on the way to the filter).
#ifndef QZ_JOB_OPTIONS_H
#define QZ_JOB_OPTIONS_H

#include "qzfiletool.h"

#include <string>
#include <vector>

namespace qz {

struct JobItem {
	std::string text;   // the item as given, without spaces around it
	int nRow = -1;      // the row it sets, when accepted
	std::string value;  // the value to print (a number in plain decimal)
	std::string why;    // why it is refused; empty when accepted
};

// Reads the list against the printer whose record `printer` holds.  KEY
// is a key name (MediaType), an option word without its dash (md), or a
// name CUPS users type (media, sides: standard_names.h), and
// keys and value words are taken in any case as FindRowLoose() and
// LooseValue() take them; spaces and tabs around items, keys and values
// are ignored.  Each item is then checked as a pair of the tool's command
// line is.
// Empty items (stray commas) are skipped; every other item is returned, in
// order, accepted (with the value's own word) or with why it is refused.
std::vector<JobItem> ReadJobOptions(const RcInfo &printer,
    const std::string &list);

} // namespace qz

#endif
