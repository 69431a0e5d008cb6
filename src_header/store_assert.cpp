// Reporting of a failed store assertion.
#include "store_assert.h"

#include <cstdio>
#include <cstdlib>

namespace qz {

void AssertionFailed(const char *pszExpression, const char *pszFunction)
{
	std::fprintf(stderr, "%s: Assertion `%s' failed.\n", pszFunction,
	    pszExpression);
	std::abort();
}

} // namespace qz
