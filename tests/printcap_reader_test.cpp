// The printcap reader: how lines become entries and fields, and the line
// each starts on, as lpd's own parser splits them.
#include "printcap_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace qztest {
namespace {

// "<line> <names>" then " :<key>[=<value>|@]/<line>" per field, entries
// one a line.
std::string Render(const std::vector<qz::PrintcapEntry> &entries)
{
	// Flattening the entries to text lets one comparison cover names, fields and line numbers
	// together. Two flags tell three kinds of field apart: "lp=/x" has bValue, "sc@" has bOff, and
	// a bare "sh" has neither.
	std::string text;
	for (const qz::PrintcapEntry &entry : entries) {
		text += std::to_string(entry.nLine) + " ";
		for (std::size_t i = 0; i < entry.names.size(); ++i)
			text += (i == 0 ? "" : "|") + entry.names[i];
		for (const qz::PrintcapField &field : entry.fields)
			text += " :" + field.key + (field.bValue ? "=" + field.value :
			    field.bOff ? "@" : "") + "/" + std::to_string(field.nLine);
		text += "\n";
	}
	return text;
}

TEST(PrintcapReaderTest, EntriesFieldsAndLines)
{
	struct Case {
		const char *pszName;
		const char *pszText;
		const char *pszEntries;
	};
	const Case kCases[] = {
		{"one line", "Lab5|lab5:lp=/dev/lp0:mx#0:sh:sc@\n",
		    "1 Lab5|lab5 :lp=/dev/lp0/1 :mx=0/1 :sh/1 :sc@/1\n"},
		{"continued by white space and a colon",
		    "Lab5\n  :sd=/var/spool/lpd/Lab5\n\t:if=/f -x\n:sh\nOffice:lp=/dev/null\n",
		    "1 Lab5 :sd=/var/spool/lpd/Lab5/2 :if=/f -x/3 :sh/4\n"
		    "5 Office :lp=/dev/null/5\n"},
		{"an alias on a line of its own", "Lab5\n |lab5\n :sh\n",
		    "1 Lab5|lab5 :sh/3\n"},
		{"joined by a backslash, also a line that would start an entry",
		    "Lab5:lp=/dev/lp0:\\\nsd=/s:\\\n   if=/f\nOffice:sh\n",
		    "1 Lab5 :lp=/dev/lp0/1 :sd=/s/2 :if=/f/3\n4 Office :sh/4\n"},
		{"comments and blank lines, between entries and inside one",
		    "# head\n\nLab5:lp=/dev/lp0\n  # a note\n\n  :sh\n   # last\nOffice\n",
		    "3 Lab5 :lp=/dev/lp0/3 :sh/6\n8 Office\n"},
		{"a continuation before any entry", "  :sh\n:lp=/x\nLab5:mx#0\n",
		    "3 Lab5 :mx=0/3\n"},
		{"white space around names, keys and values; empty fields",
		    "Lab5 | lab5 : lp = /dev/lp0 :: sh :\n", "1 Lab5|lab5 :lp=/dev/lp0/1 :sh/1\n"},
		{"a value keeps its other signs", "Lab5:if=/f --opt=a#b@c\n",
		    "1 Lab5 :if=/f --opt=a#b@c/1\n"},
		{"CRLF, and no line end at the end", "Lab5:sh\r\n  :lp=/x\r\nOffice:sd=/s",
		    "1 Lab5 :sh/1 :lp=/x/2\n3 Office :sd=/s/3\n"},
		{"a backslash at the very end", "Lab5:sh\\", "1 Lab5 :sh/1\n"},
		{"nothing", "", ""},
	};
	for (const Case &c : kCases)
		EXPECT_EQ(Render(qz::ReadPrintcap(c.pszText)), c.pszEntries)
		    << c.pszName;
}

TEST(PrintcapReaderTest, TheLastFieldOfAKeyCountsAndTemplatesAreKnown)
{
	const auto entries = qz::ReadPrintcap(
	    ".common:sh\nLab5:if=/a:tc=.common\n  :if=/b\n");
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_TRUE(entries[0].IsTemplate());
	EXPECT_FALSE(entries[1].IsTemplate());
	const qz::PrintcapField *pFilter = entries[1].Find("if");
	// Find gives null for a key the entry lacks, so the test must stop here before it reads
	// through the pointer.
	ASSERT_NE(pFilter, nullptr);
	EXPECT_EQ(pFilter->value, "/b");
	// The line must come from the same field as the value, not from the first "if".
	EXPECT_EQ(pFilter->nLine, 3);
	EXPECT_EQ(entries[1].Find("lp"), nullptr);
}

} // namespace
} // namespace qztest
