// The one writer of every --json report: objects, arrays, keys and
// values, with the separators and the escaping in one place.
//
// The reports are the admin command's contract with scripts and the
// Ansible collection, and their shape is fixed: ", " between members and
// elements, ": " after a key, no line breaks inside, one report a line.
// Every string goes through JsonString() (quoting.h), so hostile bytes
// (invalid UTF-8, control characters, quotes) always give valid JSON.
//
//   JsonWriter json;
//   json.Object().Key("changed").Bool(true).Key("changes").Array();
//   ...
//   json.End().End();
//   std::printf("%s\n", json.Text().c_str());
#ifndef QZADMIN_JSON_WRITER_H
#define QZADMIN_JSON_WRITER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qzadmin {

class JsonWriter {
public:
	JsonWriter &Object();  // opens {
	JsonWriter &Array();   // opens [
	JsonWriter &End();     // closes the innermost one

	JsonWriter &Key(std::string_view key);

	JsonWriter &String(std::string_view value);
	// A string, or null when the value is empty.
	JsonWriter &StringOrNull(std::string_view value);
	// A string when it is known, else null.
	JsonWriter &StringIf(bool bKnown, std::string_view value);
	JsonWriter &Bool(bool bValue);
	JsonWriter &Null();
	JsonWriter &Number(long long nValue);
	// JSON text made elsewhere by this writer (a report's part), or a
	// number already in decimal: written as it is.
	JsonWriter &Raw(std::string_view json);

	// Room for a report of about nBytes, built without growing.
	void Reserve(std::size_t nBytes) { text_.reserve(nBytes); }

	const std::string &Text() const { return text_; }

private:
	JsonWriter &Open(char cOpener, char cCloser);
	void BeforeValue();
	void Append(std::string_view value);

	std::string text_;
	std::string closers_;      // per open level: its closing bracket
	std::vector<bool> first_;  // per open level: nothing written in it yet
	bool bAfterKey_ = false;
};

} // namespace qzadmin

#endif
