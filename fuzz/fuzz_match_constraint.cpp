// Fuzzes MatchConstraintItem: the first byte picks the kind, the text up to
// the first line feed is the value, the rest the constraint string.  The
// string must come back unchanged and give the same answer twice.
#include "fuzz_common.h"

#include "qzfiletool.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
	if (size == 0)
		return 0;
	const int nKind = data[0] % 5;
	const std::string text = qzfuzz::AsText(data + 1, size - 1);
	const std::size_t nFeed = text.find('\n');
	const std::string value = text.substr(0, nFeed);
	const std::string list = nFeed == std::string::npos ? "" :
	    text.substr(nFeed + 1);
	const std::string before = list;
	const int nFirst = MatchConstraintItem(nKind, value.c_str(), list.c_str());
	qzfuzz::Check(nFirst == 0 || nFirst == 1, "result is 0 or 1");
	qzfuzz::Check(list == before, "list text unchanged");
	qzfuzz::Check(MatchConstraintItem(nKind, value.c_str(), list.c_str()) ==
	    nFirst, "same answer twice");

	qzfuzz::RestoreRecord();
	AddConstraint(list.c_str(), &g_RcInfo);
	AddConstraint(list.c_str(), &g_RcInfo);
	qzfuzz::Check(g_RcInfo.nConstraints <= 3, "a copy is added once");
	qzfuzz::Check(FreeConstraint(&g_RcInfo) == 2, "built-ins stay");
	return 0;
}
