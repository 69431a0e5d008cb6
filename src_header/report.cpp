// The status messages: one line on standard error per reported failure.
#include "qzfiletool.h"

#include "failure.h"

#include <cstdio>

namespace {

// pszPlain is the form without detail; pszBefore and pszAfter surround the
// detail in the form with detail.  A null form means the code has none.
struct Message {
	const char *pszPlain;
	const char *pszBefore;
	const char *pszAfter;
};

constexpr Message kMessages[] = {
	{nullptr, nullptr, nullptr},
	{"Error: cannot open file !!\n", "Error: ", " :cannot open file !!\n"},
	{"Error: invalid option !!\n", "Error: ", " :invalid option !!\n"},
	{"Error: exception handling !!\n", nullptr, nullptr},
	{"Error: section not found !!\n", nullptr, nullptr},
	{"Error: invalid printer name at rc-file !!\n", nullptr, nullptr},
	{nullptr, "Error: ", " :invalid format found in paperinf !!\n"},
	{nullptr, "Error: ", ": paper info not found in paperinf !!\n"},
	{nullptr, "Error: ", ": this model is not supported !!\n"},
	{"Error: memory allocation failed !!\n", nullptr, nullptr},
	{"Error: error occurred at print phase !!\n", nullptr, nullptr},
	{"Error: prohibited item is selected !!\n", "Error: ",
	    " :prohibited item is selected !!\n"},
	{"Error: out of setting range !!\n", "Error: ",
	    " :out of setting range !!\n"},
};

constexpr int kLastCode = static_cast<int>(sizeof kMessages /
    sizeof kMessages[0]) - 1;

// The fixed message says only "cannot open file": the trace says which
// call failed and why, once.
void TraceCause(int nCode)
{
	const qz::Failure failure = qz::LastFailure();
	if (nCode != ERR_OPEN_FILE || failure.pszCall == nullptr)
		return;
	Trace("ReportError: %s: %s\n", failure.pszCall,
	    qz::DescribeFailure(failure));
	qz::ClearFailure();
}

} // namespace

int ReportErrorPair(int nCode, const char *pszFirst, const char *pszSecond)
{
	if (nCode <= 0 || nCode > kLastCode)
		return nCode;
	const Message &message = kMessages[nCode];
	const bool bDetail = pszFirst != nullptr || message.pszPlain == nullptr;
	if (bDetail && message.pszBefore != nullptr) {
		std::fprintf(stderr, "%s%s%s%s%s", message.pszBefore,
		    pszFirst != nullptr ? pszFirst : "",
		    pszSecond != nullptr ? " " : "",
		    pszSecond != nullptr ? pszSecond : "", message.pszAfter);
	} else {
		std::fputs(message.pszPlain, stderr);
	}
	return nCode;
}

int ReportError(int nCode, const char *pszDetail)
{
	const int nStatus = ReportErrorPair(nCode, pszDetail, nullptr);
	TraceCause(nCode);
	return nStatus;
}
