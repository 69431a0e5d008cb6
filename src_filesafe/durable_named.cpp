// Replacing a file through a temporary of the caller's name
// (durable_named.h).
#include "durable_named.h"

#include "durable_put.h"
#include "failure.h"

#include <cstdio>

namespace qz {
namespace {

int RenameOver(const char *pszTemp, const char *pszPath)
{
	return ::rename(pszTemp, pszPath) == 0 ? 0 : Fail("rename");
}

} // namespace

int ReplaceFileVia(const char *pszPath, const char *pszTemp,
    std::string_view content, const FileAccess &access, Failure *pUnsynced)
{
	return PutNamedDurably(pszTemp, pszPath, content, access, RenameOver,
	    pUnsynced);
}

} // namespace qz
