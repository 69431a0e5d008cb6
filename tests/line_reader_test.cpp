// How the data files are cut into lines.
#include "line_reader.h"
#include "test_files.h"
#include "unique_fd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <string_view>
#include <vector>

namespace qztest {
namespace {

// Checks that files and in-memory text are cut into the same pieces, and that content lines lose
// their blanks and comments. Pieces does the work for the cutting tests: it writes the content to
// a scratch file, reads it back through a descriptor, reads the same bytes again as text, and
// returns the pieces once both agree. NextPiece gives 1 for a piece, 0 at the end and -1 on a read
// error, and ReadContentLine is tested for the same 1 and 0. A piece holds at most 1023
// characters, so a longer line arrives in several.
std::vector<std::string> Pieces(const std::string &content)
{
	ScratchDir scratch;
	WriteFile(scratch / "f", content);
	qz::UniqueFd fd(::open((scratch / "f").c_str(), O_RDONLY));
	qz::LineReader reader(fd.Get());
	std::vector<std::string> pieces;
	std::string_view piece;
	int nResult;
	while ((nResult = reader.NextPiece(&piece)) == 1)
		pieces.emplace_back(piece);
	// The loop stops on an error as well as at the end; this tells the two apart.
	EXPECT_EQ(nResult, 0);
	// The same bytes handed over as text are cut the same way.
	qz::LineReader text(content);
	std::vector<std::string> fromText;
	while ((nResult = text.NextPiece(&piece)) == 1)
		fromText.emplace_back(piece);
	EXPECT_EQ(nResult, 0);
	EXPECT_EQ(fromText, pieces);
	return pieces;
}

TEST(LineReader, CutsFilesIntoPieces)
{
	const std::string x1023(1023, 'x');
	struct Case {
		const char *pszName;
		std::string content;
		std::vector<std::string> pieces;
	};
	// A line feed right after 1023 characters goes with the piece, but a CRLF there does not fit:
	// it is left over and comes as an empty piece. Of "\r\r\n" one CR goes and the other stays.
	// After a NUL the rest of the line is dropped, so "cd" vanishes and "ef" follows.
	const Case kCases[] = {
		{"empty file", "", {}},
		{"lines", "a\nb\n", {"a", "b"}},
		{"no final line feed", "a\nb", {"a", "b"}},
		{"empty lines stay", "\n\na\n", {"", "", "a"}},
		{"CRLF", "a\r\nb\r\n", {"a", "b"}},
		{"CR at end of file", "a\r\nb\r", {"a", "b"}},
		{"CR inside a line stays", "a\rb\n\r\r\n", {"a\rb", "\r"}},
		{"longest line", x1023 + "\nz", {x1023, "z"}},
		{"longest line with CRLF", x1023 + "\r\nz", {x1023, "", "z"}},
		{"one more is cut", x1023 + "yy\n", {x1023, "yy"}},
		{"cut twice", std::string(2100, 'q'),
		    {std::string(1023, 'q'), std::string(1023, 'q'),
			std::string(54, 'q')}},
		{"NUL ends the piece", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
	};
	for (const Case &c : kCases)
		EXPECT_EQ(Pieces(c.content), c.pieces) << c.pszName;
}

TEST(LineReader, LongFilesCrossTheBufferIntact)
{
	std::string content;
	std::vector<std::string> expected;
	// Line lengths vary and every third line ends in CRLF, so line ends fall at shifting offsets
	// in some 555,000 bytes of content.
	for (int i = 0; i < 20000; ++i) {
		expected.push_back("Key" + std::to_string(i) + "=" +
		    std::string(static_cast<std::size_t>(i % 37), 'v'));
		content += expected.back() + (i % 3 == 0 ? "\r\n" : "\n");
	}
	EXPECT_EQ(Pieces(content), expected);
}

TEST(LineReader, ASecondReaderAtOnceReadsAsWell)
{
	// The first reader holds the large shared buffer; the second, as on
	// another thread, falls back to its own small one.
	std::string content;
	std::vector<std::string> expected;
	// Lengths run from 0 to 1099, so both empty lines and lines too long for one piece occur.
	for (int i = 0; i < 3000; ++i) {
		expected.push_back(std::string(static_cast<std::size_t>(i % 1100),
		    static_cast<char>('a' + i % 26)));
		content += expected.back() + "\n";
	}
	ScratchDir scratch;
	WriteFile(scratch / "f", "first\n");
	qz::UniqueFd first(::open((scratch / "f").c_str(), O_RDONLY));
	qz::LineReader holder(first.Get());
	std::vector<std::string> pieces = Pieces(content);
	// Lines over 1023 characters arrive in two pieces.
	std::vector<std::string> cut;
	for (const std::string &line : expected) {
		// A line of exactly 1023 still fits; one of 1099 becomes 1023 and 76.
		if (line.size() > 1023) {
			cut.push_back(line.substr(0, 1023));
			cut.push_back(line.substr(1023));
		} else {
			cut.push_back(line);
		}
	}
	EXPECT_EQ(pieces, cut);
	// The holder is read after the other readers are done, to show that they left its input alone.
	std::string_view piece;
	EXPECT_EQ(holder.NextPiece(&piece), 1);
	EXPECT_EQ(piece, "first");
}

TEST(LineReader, ReadErrorIsReported)
{
	ScratchDir scratch;
	// A directory can be opened for reading, but read() on it fails, which gives the error without
	// any special setup.
	qz::UniqueFd fd(::open(scratch.Path().c_str(), O_RDONLY));
	qz::LineReader reader(fd.Get());
	std::string_view piece;
	EXPECT_EQ(reader.NextPiece(&piece), -1);
}

TEST(StripBlanks, RemovesEverySpaceAndTab)
{
	struct Case {
		const char *pszIn, *pszOut;
	};
	const Case kCases[] = {{" Media Type\t= { Plain , Thin } ",
	    "MediaType={Plain,Thin}"}, {"\t \t", ""}, {"a\rb", "a\rb"},
	    {"", ""}};
	for (const Case &c : kCases) {
		// StripBlanks takes a writable buffer, so the literal is copied first.
		std::string line = c.pszIn;
		EXPECT_STREQ(qz::StripBlanks(line.data()), c.pszOut) << c.pszIn;
	}
}

// Content lines come without any blank however the blanks fall (runs of
// spaces, tabs among them, at either end); comments and blank lines are
// skipped, wherever their blanks are.
TEST(ReadContentLine, GivesContentWithoutBlanksAndSkipsTheRest)
{
	// A # starts a comment just where it is the first character that is not blank, so "a#b" stays
	// content.
	const std::string text =
	    "# comment\n"
	    "   \t # indented comment\n"
	    "\n"
	    " \t \n"
	    "MediaType = {Plain,Thin}\n"
	    "  PageSize  =  { A4 ,  Letter }  \n"
	    "Copies\t=\t{\"1~999\"}\n"
	    "Duplex =\t{ None}\r\n"
	    "a#b = c\n"
	    "last= x";
	const char *const kWant[] = {"MediaType={Plain,Thin}",
	    "PageSize={A4,Letter}", "Copies={\"1~999\"}", "Duplex={None}",
	    "a#b=c", "last=x"};
	// The braces matter: with parentheses this would declare a function taking a parameter named
	// text.
	qz::LineReader reader{std::string_view(text)};
	char szLine[QZ_LINE_SIZE];
	for (const char *pszWant : kWant) {
		// Stops at the first failure, since the remaining lines would then be compared against a
		// stale buffer.
		ASSERT_EQ(qz::ReadContentLine(reader, szLine), 1) << pszWant;
		EXPECT_STREQ(szLine, pszWant);
	}
	EXPECT_EQ(qz::ReadContentLine(reader, szLine), 0);
}

} // namespace
} // namespace qztest
