// The one JSON writer (json_writer.h).
#include "json_writer.h"

#include "quoting.h"

namespace qzadmin {

// Writes the separator due before a key or value.
// Object().Key("a").Number(1).Key("b").Null().End() gives {"a": 1, "b": null}: the first key
// clears the level's first_ flag, 1 finds bAfterKey_ set and gets no comma, and "b" gets one.
void JsonWriter::BeforeValue()
{
	if (bAfterKey_) {
		bAfterKey_ = false;
		return;
	}
	if (!first_.empty()) {
		if (!first_.back())
			text_ += ", ";
		first_.back() = false;
	}
}

// Keys and words are plain ASCII nearly always: those go in as they are,
// and anything else through JsonString(), the one escaping.
void JsonWriter::Append(std::string_view value)
{
	for (const char ch : value) {
		const auto c = static_cast<unsigned char>(ch);
		if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
			// JsonString() is given the whole value and brings its own quotes; nothing has been
			// appended yet, so no half-written string is left behind.
			text_ += qz::JsonString(std::string(value));
			return;
		}
	}
	text_ += '"';
	text_ += value;
	text_ += '"';
}

JsonWriter &JsonWriter::Open(char cOpener, char cCloser)
{
	// Comes before the push: the separator belongs to the enclosing level, not to the new one.
	BeforeValue();
	text_ += cOpener;
	closers_ += cCloser;
	first_.push_back(true);
	return *this;
}

JsonWriter &JsonWriter::Object()
{
	return Open('{', '}');
}

JsonWriter &JsonWriter::Array()
{
	return Open('[', ']');
}

JsonWriter &JsonWriter::End()
{
	// Needs an open level, as back() on an empty string is undefined. A key must have had its
	// value by now, since bAfterKey_ is not cleared here.
	text_ += closers_.back();
	closers_.pop_back();
	first_.pop_back();
	return *this;
}

JsonWriter &JsonWriter::Key(std::string_view key)
{
	BeforeValue();
	Append(key);
	text_ += ": ";
	bAfterKey_ = true;
	return *this;
}

JsonWriter &JsonWriter::String(std::string_view value)
{
	BeforeValue();
	Append(value);
	return *this;
}

JsonWriter &JsonWriter::StringOrNull(std::string_view value)
{
	return StringIf(!value.empty(), value);
}

JsonWriter &JsonWriter::StringIf(bool bKnown, std::string_view value)
{
	return bKnown ? String(value) : Null();
}

JsonWriter &JsonWriter::Bool(bool bValue)
{
	return Raw(bValue ? "true" : "false");
}

JsonWriter &JsonWriter::Null()
{
	return Raw("null");
}

JsonWriter &JsonWriter::Number(long long nValue)
{
	return Raw(std::to_string(nValue));
}

JsonWriter &JsonWriter::Raw(std::string_view json)
{
	BeforeValue();
	text_ += json;
	return *this;
}

} // namespace qzadmin
