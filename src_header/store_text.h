// Small text helpers shared by the store's parsers.
#ifndef QZ_STORE_TEXT_H
#define QZ_STORE_TEXT_H

#include <cstdint>
#include <cstring>
#include <string_view>

namespace qz {

constexpr bool IsSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
	    c == '\r';
}

// Base-10 conversion of the tool's files and command line: leading white
// space and a sign are accepted, the digits end at the first other
// character, no digits give 0 and out-of-range values saturate at the
// 32-bit limits.
constexpr int32_t ParseDecimal(std::string_view text)
{
	constexpr int64_t kBeyond = int64_t{INT32_MAX} + 2;
	std::size_t i = 0;
	while (i < text.size() && IsSpace(text[i]))
		++i;
	bool bNegative = false;
	if (i < text.size() && (text[i] == '+' || text[i] == '-'))
		bNegative = text[i++] == '-';
	int64_t nValue = 0;
	for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
		nValue = nValue * 10 + (text[i] - '0');
		if (nValue > kBeyond)
			nValue = kBeyond;
	}
	if (bNegative)
		nValue = -nValue;
	if (nValue > INT32_MAX)
		return INT32_MAX;
	if (nValue < INT32_MIN)
		return INT32_MIN;
	return static_cast<int32_t>(nValue);
}

// The record keeps numbers in 16 bits: keep the low 16 bits, read as signed.
constexpr int16_t Truncate16(int32_t nValue)
{
	return static_cast<int16_t>(static_cast<uint16_t>(nValue));
}

// A C string as a view; the store's C entry points take C strings.
inline std::string_view View(const char *psz)
{
	return psz == nullptr ? std::string_view() : std::string_view(psz);
}

// Copies text into a fixed buffer with a terminator.  Returns false, leaving
// the buffer untouched, when the text and its terminator do not fit.
template <std::size_t N>
bool CopyText(char (&szOut)[N], std::string_view text)
{
	if (text.size() >= N)
		return false;
	std::memcpy(szOut, text.data(), text.size());
	szOut[text.size()] = '\0';
	return true;
}

} // namespace qz

#endif
