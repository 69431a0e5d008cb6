// The store's assertions.  They guard the record against programming errors
// and stay on in release builds: a null record must stop the program, not
// turn into a wrong settings file.
#ifndef QZ_STORE_ASSERT_H
#define QZ_STORE_ASSERT_H

namespace qz {

[[noreturn]] void AssertionFailed(const char *pszExpression,
    const char *pszFunction);

inline void Require(bool bHolds, const char *pszExpression,
    const char *pszFunction)
{
	if (!bHolds)
		AssertionFailed(pszExpression, pszFunction);
}

} // namespace qz

#endif
