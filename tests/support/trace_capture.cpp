// A trace sink for tests: appends every formatted trace line to a string.
#include "trace_capture.h"

#include "qzfiletool.h"

#include <cstdarg>
#include <cstdio>

namespace qztest {
namespace {

std::string &Text()
{
	static std::string text;
	return text;
}

} // namespace

const std::string &TraceText()
{
	return Text();
}

void ClearTrace()
{
	Text().clear();
}

} // namespace qztest

int Trace(const char *pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	va_list copy;
	va_copy(copy, args);
	const int nLength = std::vsnprintf(nullptr, 0, pszFormat, copy);
	va_end(copy);
	if (nLength > 0) {
		std::string line(static_cast<std::size_t>(nLength) + 1, '\0');
		std::vsnprintf(line.data(), line.size(), pszFormat, args);
		line.pop_back();
		qztest::Text() += line;
	}
	va_end(args);
	return nLength;
}
