// The option names CUPS users type (media, sides, print-color-mode, ...)
// read as this printer's own keys and words: one row per mapping, so the
// table is the whole rule and users' docs can list it as it is.
#ifndef QZ_STANDARD_NAMES_H
#define QZ_STANDARD_NAMES_H

#include "qzfiletool.h"

#include <string>

namespace qz {

struct StandardName {
	const char *pszName;   // as CUPS users type it
	const char *pszValue;  // its value; nullptr: any, taken as a word or
	                       // number of pszKey
	const char *pszKey;    // this printer's key; nullptr: the printer has
	                       // none for it, and the item is refused
	const char *pszWord;   // the key's word; nullptr: the value itself
};

// "media" tries its rows in order, a word the printer permits first: a
// word given exactly wins over one matched ignoring case, so "PostCard"
// is the media type and "Postcard" the page size.  "copies" and "collate" are also this printer's own key
// names, which are read first (with their own words: collate=ON, yes):
// their rows say what the CUPS values give.
constexpr StandardName kStandardNames[] = {
	{"media", nullptr, "PageSize", nullptr},
	{"media", nullptr, "MediaType", nullptr},
	{"media", nullptr, "InputSlot", nullptr},
	{"sides", "one-sided", "Duplex", "None"},
	{"sides", "two-sided-long-edge", "Duplex", "DuplexNoTumble"},
	{"sides", "two-sided-short-edge", "Duplex", "DuplexTumble"},
	{"print-color-mode", "color", "QZMonoColor", "FullColor"},
	{"print-color-mode", "monochrome", "QZMonoColor", "Mono"},
	{"print-color-mode", "auto", "QZMonoColor", "Auto"},
	{"collate", "true", "Collate", "ON"},
	{"collate", "false", "Collate", "OFF"},
	{"copies", nullptr, "Copies", nullptr},
	{"number-up", nullptr, nullptr, nullptr},
};

// Whether `name` is one of the table's names (any case).  When it is, the
// item name=value is read through its rows: *pRow and *pValue are the
// printer's row and word (a permitted one when there is one; still to be
// checked as any pair is), or *pRow is -1 and *pWhy says why nothing maps.
bool MapStandardName(const RcInfo &printer, const std::string &name,
    const std::string &value, int *pRow, std::string *pValue,
    std::string *pWhy);

} // namespace qz

#endif
