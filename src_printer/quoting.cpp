// Making user and file text safe to print.
#include "quoting.h"

#include <cstdio>
#include <string_view>

namespace qz {
namespace {

constexpr std::size_t kPrintableMax = 200;

std::string Hex(const char *pszFormat, unsigned nCode)
{
	char szCode[8];
	std::snprintf(szCode, sizeof szCode, pszFormat, nCode);
	return szCode;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF, no bytes C0, C1, F5..FF.
std::size_t Utf8Length(const std::string &text, std::size_t i)
{
	const auto Byte = [&text](std::size_t k) {
		return static_cast<unsigned char>(text[k]);
	};
	const unsigned char c = Byte(i);
	std::size_t nLength = 0;
	unsigned char nLow = 0x80, nHigh = 0xbf;  // bounds of the second byte
	if (c >= 0xc2 && c <= 0xdf) {
		nLength = 2;
	} else if (c >= 0xe0 && c <= 0xef) {
		nLength = 3;
		nLow = c == 0xe0 ? 0xa0 : 0x80;   // overlong
		nHigh = c == 0xed ? 0x9f : 0xbf;  // surrogates
	} else if (c >= 0xf0 && c <= 0xf4) {
		nLength = 4;
		nLow = c == 0xf0 ? 0x90 : 0x80;   // overlong
		nHigh = c == 0xf4 ? 0x8f : 0xbf;  // above U+10FFFF
	}
	if (nLength == 0 || i + nLength > text.size() || Byte(i + 1) < nLow ||
	    Byte(i + 1) > nHigh)
		return 0;
	for (std::size_t k = 2; k < nLength; ++k) {
		if ((Byte(i + k) & 0xc0) != 0x80)
			return 0;
	}
	return nLength;
}

// Escapes text into out until out holds nMax bytes.
void Escape(const std::string &text, std::size_t nMax, std::string *pOut)
{
	for (std::size_t i = 0; i < text.size() && pOut->size() < nMax; ++i) {
		const auto c = static_cast<unsigned char>(text[i]);
		if (c < 0x20 || c > 0x7e || c == '\\')
			*pOut += Hex("\\x%02x", c);
		else
			*pOut += static_cast<char>(c);
	}
}

// The code point of the well-formed sequence of n bytes at text[i].
unsigned CodePoint(const std::string &text, std::size_t i, std::size_t n)
{
	static constexpr unsigned char kLead[] = {0, 0, 0x1f, 0x0f, 0x07};
	unsigned nCode = static_cast<unsigned char>(text[i]) & kLead[n];
	for (std::size_t k = 1; k < n; ++k)
		nCode = (nCode << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
	return nCode;
}

// Valid text a terminal may still act on or show out of order: the C1
// controls (CSI, OSC, ...), the line separators and the bidirectional
// overrides.  JSON lets them pass; whoever prints ours must not meet them.
bool ActsOnTerminals(unsigned nCode)
{
	return nCode <= 0x9f || nCode == 0x2028 || nCode == 0x2029 ||
	    (nCode >= 0x202a && nCode <= 0x202e) ||
	    (nCode >= 0x2066 && nCode <= 0x2069);
}

} // namespace

std::string Escaped(const std::string &text)
{
	std::string out;
	Escape(text, static_cast<std::size_t>(-1), &out);
	return out;
}

std::string Printable(const std::string &text)
{
	std::string out;
	Escape(text, kPrintableMax, &out);
	if (out.size() >= kPrintableMax)
		out += "...";
	return out;
}

std::string Quoted(const std::string &text)
{
	return "'" + Printable(text) + "'";
}

namespace {

// What a shell reads as itself, anywhere in a word.  Spelt out rather than
// isalnum() and strchr(): the tool links this file, and each C library
// function it names costs every run of it a look-up at start.
bool IsPlainShell(char ch)
{
	static constexpr std::string_view kMarks = "%+,-./:=@_";
	return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
	    (ch >= '0' && ch <= '9') || kMarks.find(ch) != std::string_view::npos;
}

bool IsPrintableAscii(char ch)
{
	const auto c = static_cast<unsigned char>(ch);
	return c >= 0x20 && c < 0x7f;
}

} // namespace

std::string ShellWord(const std::string &text)
{
	bool bPlain = !text.empty(), bPrintable = true;
	for (const char ch : text) {
		bPlain = bPlain && IsPlainShell(ch);
		bPrintable = bPrintable && IsPrintableAscii(ch);
	}
	if (bPlain)
		return text;
	std::string out = bPrintable ? "'" : "$'";
	for (const char ch : text) {
		if (bPrintable && ch == '\'')
			out += "'\\''";
		else if (bPrintable || (IsPrintableAscii(ch) && ch != '\'' &&
		    ch != '\\'))
			out += ch;
		else
			out += Hex("\\x%02x", static_cast<unsigned char>(ch));
	}
	return out + "'";
}

namespace {

// Printable ASCII that JSON takes as it is.
bool IsPlainJson(char ch)
{
	const auto c = static_cast<unsigned char>(ch);
	return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
}

} // namespace

std::string JsonString(const std::string &text)
{
	std::string out;
	out.reserve(text.size() + 2);
	out += '"';
	for (std::size_t i = 0; i < text.size(); ++i) {
		// Plain text, the common case, goes in runs.
		std::size_t nPlain = i;
		while (nPlain < text.size() && IsPlainJson(text[nPlain]))
			++nPlain;
		if (nPlain > i) {
			out.append(text, i, nPlain - i);
			i = nPlain - 1;
			continue;
		}
		const auto c = static_cast<unsigned char>(text[i]);
		if (c == '"' || c == '\\') {
			out += '\\';
			out += static_cast<char>(c);
		} else if (c < 0x20 || c == 0x7f) {
			out += Hex("\\u%04x", c);
		} else if (c < 0x80) {
			out += static_cast<char>(c);
		} else if (const std::size_t n = Utf8Length(text, i); n > 0) {
			const unsigned nCode = CodePoint(text, i, n);
			if (ActsOnTerminals(nCode))
				out += Hex("\\u%04x", nCode);
			else
				out.append(text, i, n);
			i += n - 1;
		} else {
			out += Hex("\\u%04x", c);
		}
	}
	out += '"';
	return out;
}

} // namespace qz
