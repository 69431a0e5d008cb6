// The admin command's one JSON writer: the separators and nesting every
// report shares, null for what is not there, and strings that stay valid
// JSON whatever bytes they hold.
#include "json_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qztest {
namespace {

using qzadmin::JsonWriter;

// Runs chains of JsonWriter calls and compares the whole resulting text, so one comma or space out
// of place fails a case. The shape cases pair a callback with the JSON it should give, and a loop
// hands each callback a new writer. The string cases send the same bytes through Key and String
// and expect the same escaping from both. The last test does this with values of a mebibyte.
TEST(JsonWriterTest, WritesEachShapeWithTheReportsSeparators)
{
	struct Case {
		const char *pszName;
		std::function<void(JsonWriter &)> write;
		std::string json;
	};
	const Case kCases[] = {
		{"empty object", [](JsonWriter &j) { j.Object().End(); }, "{}"},
		{"empty array", [](JsonWriter &j) { j.Array().End(); }, "[]"},
		{"members", [](JsonWriter &j) {
			j.Object().Key("a").Number(1).Key("b").Bool(false)
			    .Key("c").Null().End();
		}, "{\"a\": 1, \"b\": false, \"c\": null}"},
		{"elements", [](JsonWriter &j) {
			j.Array().String("x").Number(-2).Bool(true).End();
		}, "[\"x\", -2, true]"},
		{"nesting, and a sibling after a closed level", [](JsonWriter &j) {
			// The first two End calls close the empty object and the empty array inside "l"; the
			// next two close "l" and "o". That leaves the outer object open, so "n" must come out
			// as a sibling of "o", after a comma.
			j.Object().Key("o").Object().Key("l").Array().Object().End()
			    .Array().End().End().End().Key("n").Number(0).End();
		}, "{\"o\": {\"l\": [{}, []]}, \"n\": 0}"},
		{"empty and absent strings", [](JsonWriter &j) {
			// StringOrNull turns an empty string into null, while String writes it as "". StringIf
			// goes by its flag alone, so true with an empty string still gives "".
			j.Array().String("").StringOrNull("").StringOrNull("v")
			    .StringIf(false, "kept out").StringIf(true, "").End();
		}, "[\"\", null, \"v\", null, \"\"]"},
		{"a part written elsewhere, and a decimal", [](JsonWriter &j) {
			// Raw text goes in without quotes or escaping, yet it counts as a member's value: the
			// next key still gets its comma.
			j.Object().Key("part").Raw("{\"x\": [1]}").Key("n").Raw("42")
			    .End();
		}, "{\"part\": {\"x\": [1]}, \"n\": 42}"},
		{"the largest numbers", [](JsonWriter &j) {
			// The smallest value is built by subtraction because 9223372036854775808 does not fit
			// a long long, even with a minus sign in front.
			j.Array().Number(9223372036854775807LL)
			    .Number(-9223372036854775807LL - 1).End();
		}, "[9223372036854775807, -9223372036854775808]"},
		{"a value alone", [](JsonWriter &j) { j.String("top"); }, "\"top\""},
	};
	for (const Case &c : kCases) {
		JsonWriter json;
		c.write(json);
		EXPECT_EQ(json.Text(), c.json) << c.pszName;
	}
}

TEST(JsonWriterTest, HostileStringsStayOneValidString)
{
	struct Case {
		const char *pszName;
		std::string value;
		std::string json;
	};
	// Explicit lengths keep the NUL in the string, where a plain literal would end at it. The
	// bytes e2 82 begin a three-byte character; with the third missing, both are escaped singly.
	const Case kCases[] = {
		{"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
		{"control characters", std::string("\x01\n\t\x1f\x7f", 5),
		    "\"\\u0001\\u000a\\u0009\\u001f\\u007f\""},
		{"a NUL inside", std::string("a\0b", 3), "\"a\\u0000b\""},
		{"invalid UTF-8, byte by byte as Latin-1", "\xff\xc0\xaf",
		    "\"\\u00ff\\u00c0\\u00af\""},
		{"cut short at the end", "x\xe2\x82", "\"x\\u00e2\\u0082\""},
		{"well-formed UTF-8 as it is", "\xc3\xa9\xe2\x82\xac",
		    "\"\xc3\xa9\xe2\x82\xac\""},
		{"JSON-looking text", "\", \"x\": 1}", "\"\\\", \\\"x\\\": 1}\""},
	};
	for (const Case &c : kCases) {
		// As a value, and as a key: keys take the same escaping.
		JsonWriter json;
		json.Object().Key(c.value).String(c.value).End();
		EXPECT_EQ(json.Text(), "{" + c.json + ": " + c.json + "}") << c.pszName;
	}
}

TEST(JsonWriterTest, ALargeValueIsWrittenWhole)
{
	const std::string big(1 << 20, 'v');
	// The bytes to escape stand after 1,048,576 plain ones, so a long plain run must not end the
	// escaping early.
	const std::string hostile = big + "\"\x01\xff";
	JsonWriter json;
	json.Array().String(big).String(hostile).End();
	EXPECT_EQ(json.Text(), "[\"" + big + "\", \"" + big +
	    "\\\"\\u0001\\u00ff\"]");
}

} // namespace
} // namespace qztest
