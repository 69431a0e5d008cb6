// The names of what setting runs leave beside a settings file.
#include "printer_leftovers.h"

#include "durable_file.h"
#include "printer_paths.h"
#include "settings_lock.h"

namespace qz {
namespace {

constexpr std::size_t kRandomLength = 6;  // mkostemp's XXXXXX

bool IsRandomPart(std::string_view text)
{
	if (text.size() != kRandomLength)
		return false;
	for (const char c : text) {
		const bool bAlnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
		    (c >= 'A' && c <= 'Z');
		if (!bAlnum)
			return false;
	}
	return true;
}

} // namespace

bool IsTemporaryOf(std::string_view entry, std::string_view fileName)
{
	constexpr std::string_view kInfix = kTempInfix;
	return entry.size() == fileName.size() + kInfix.size() + kRandomLength &&
	    entry.substr(0, fileName.size()) == fileName &&
	    entry.substr(fileName.size(), kInfix.size()) == kInfix &&
	    IsRandomPart(entry.substr(fileName.size() + kInfix.size()));
}

bool IsPrinterLeftover(std::string_view entry, std::string_view rcName)
{
	if (entry.size() <= rcName.size() || entry.substr(0, rcName.size()) !=
	    rcName)
		return false;
	const std::string_view rest = entry.substr(rcName.size());
	return rest == kBackupSuffix || rest == kLockSuffix ||
	    IsTemporaryOf(entry, rcName);
}

} // namespace qz
