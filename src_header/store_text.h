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

// Slicing without string_view::substr(), whose range check would pull the
// C++ run-time's exception support into the tool.
// Head(): at most the first n characters.  From(): all after the first n.
constexpr std::string_view Head(std::string_view text, std::size_t n)
{
	return std::string_view(text.data(), n < text.size() ? n : text.size());
}

constexpr std::string_view From(std::string_view text, std::size_t n)
{
	const std::size_t nSkip = n < text.size() ? n : text.size();
	return std::string_view(text.data() + nSkip, text.size() - nSkip);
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

// Whether a C string holds exactly `text`, without measuring the string
// first: most comparisons are settled by the first character.
inline bool Equals(const char *psz, std::string_view text)
{
	for (const char c : text) {
		if (*psz == '\0' || *psz != c)
			return false;
		++psz;
	}
	return *psz == '\0';
}

// Fills a caller's buffer piece by piece, always leaving it terminated;
// once something does not fit, the builder refuses everything after it.
class TextBuilder {
public:
	TextBuilder(char *pszBuf, std::size_t nSize) : psz_(pszBuf), nSize_(nSize)
	{
		if (nSize_ > 0)
			psz_[0] = '\0';
		bOk_ = nSize_ > 0;
	}

	TextBuilder &Append(std::string_view text)
	{
		if (bOk_ && text.size() < nSize_ - nUsed_) {
			if (!text.empty())
				std::memcpy(psz_ + nUsed_, text.data(), text.size());
			nUsed_ += text.size();
			psz_[nUsed_] = '\0';
		} else {
			bOk_ = false;
		}
		return *this;
	}

	TextBuilder &AppendDecimal(int32_t nValue)
	{
		char szDigits[12];
		char *p = szDigits + sizeof szDigits;
		uint32_t nMagnitude = nValue < 0 ? 0u - static_cast<uint32_t>(nValue) :
		    static_cast<uint32_t>(nValue);
		do {
			*--p = static_cast<char>('0' + nMagnitude % 10);
			nMagnitude /= 10;
		} while (nMagnitude != 0);
		if (nValue < 0)
			*--p = '-';
		return Append(std::string_view(p,
		    static_cast<std::size_t>(szDigits + sizeof szDigits - p)));
	}

	bool Ok() const { return bOk_; }
	std::size_t Size() const { return nUsed_; }

private:
	char *psz_;
	std::size_t nSize_;
	std::size_t nUsed_ = 0;
	bool bOk_;
};

// Copies text into a fixed buffer with a terminator.  Returns false, leaving
// the buffer untouched, when the text and its terminator do not fit.
template <std::size_t N>
bool CopyText(char (&szOut)[N], std::string_view text)
{
	if (text.size() >= N)
		return false;
	if (!text.empty())
		std::memcpy(szOut, text.data(), text.size());
	szOut[text.size()] = '\0';
	return true;
}

} // namespace qz

#endif
