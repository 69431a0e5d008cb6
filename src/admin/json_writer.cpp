// The one JSON writer (json_writer.h).
#include "json_writer.h"

#include "quoting.h"

namespace qzadmin {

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

JsonWriter &JsonWriter::Object()
{
	BeforeValue();
	text_ += '{';
	closers_ += '}';
	first_.push_back(true);
	return *this;
}

JsonWriter &JsonWriter::Array()
{
	BeforeValue();
	text_ += '[';
	closers_ += ']';
	first_.push_back(true);
	return *this;
}

JsonWriter &JsonWriter::End()
{
	text_ += closers_.back();
	closers_.pop_back();
	first_.pop_back();
	return *this;
}

JsonWriter &JsonWriter::Key(std::string_view key)
{
	BeforeValue();
	text_ += qz::JsonString(std::string(key));
	text_ += ": ";
	bAfterKey_ = true;
	return *this;
}

JsonWriter &JsonWriter::String(const std::string &value)
{
	BeforeValue();
	text_ += qz::JsonString(value);
	return *this;
}

JsonWriter &JsonWriter::StringOrNull(const std::string &value)
{
	return value.empty() ? Null() : String(value);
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
