// Reading LPRng's printcap: its entries, their names and fields, each with
// the line it starts on, for "check" and "remove" to point at.
//
// What is read: "#" comment lines and blank lines; an entry starts on a
// line that does not start with white space, ":" or "|", and goes on over
// lines that do, and over lines joined by a backslash at their end;
// "name|alias|...:field=value:field#number:flag:flag@:...", white space
// around names, keys and values left out.  A backslash inside a value is
// kept as written.  What an entry takes from others through ":tc=" is not
// followed: the caller says so.
//
// It lives in the setup layer, not the printer layer: the printcap holds
// every queue of the host, not one printer's files, and only the admin
// command reads it (lpd hands the print filter what it needs).
#ifndef QZ_PRINTCAP_READER_H
#define QZ_PRINTCAP_READER_H

#include <string>
#include <string_view>
#include <vector>

namespace qz {

struct PrintcapField {
	std::string key;
	std::string value;    // of "key=value" or "key#value"; "" for a flag
	bool bValue = false;  // "key=value" or "key#value", not a flag
	bool bOff = false;    // "key@": the flag turned off
	int nLine = 0;        // the line the field starts on
};

struct PrintcapEntry {
	std::vector<std::string> names;  // the queue's name first, then aliases
	std::vector<PrintcapField> fields;  // in the order given
	int nLine = 0;

	// The last field of that key, which is the one lpd takes; null when
	// there is none.
	const PrintcapField *Find(std::string_view key) const;

	// A template other entries include with ":tc=", not a queue: its name
	// starts with ".".
	bool IsTemplate() const;
};

// The entries of printcap text, in the order given.  It never fails: a
// line that belongs to no entry (a continuation before the first) is
// skipped.
std::vector<PrintcapEntry> ReadPrintcap(std::string_view text);

} // namespace qz

#endif
