// The names of what setting runs leave beside a settings file.
#include "printer_leftovers.h"

#include "durable_file.h"
#include "preset_name.h"
#include "printer_paths.h"
#include "printer_place.h"
#include "settings_lock.h"

namespace qz {
namespace {

constexpr std::size_t kRandomLength = 6;  // mkostemp's XXXXXX

bool IsRandomPart(std::string_view text)
{
	// Exactly six ASCII letters or digits. The ranges are spelled out, so the locale has no say.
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
	// The length is compared first, which keeps the offsets of the later substr() calls within the
	// entry.
	return entry.size() == fileName.size() + kInfix.size() + kRandomLength &&
	    entry.substr(0, fileName.size()) == fileName &&
	    entry.substr(fileName.size(), kInfix.size()) == kInfix &&
	    IsRandomPart(entry.substr(fileName.size() + kInfix.size()));
}

bool IsPrinterLeftover(std::string_view entry, std::string_view rcName)
{
	// An entry equal to rcName is the settings file itself and no leftover, hence "<=".
	if (entry.size() <= rcName.size() || entry.substr(0, rcName.size()) !=
	    rcName)
		return false;
	const std::string_view rest = entry.substr(rcName.size());
	return rest == kBackupSuffix || rest == kLockSuffix ||
	    IsTemporaryOf(entry, rcName);
}

// *pbTemporary means something only when this returns true: it is set before the last test, which
// can still fail.
bool IsPresetEntry(std::string_view entry, std::string_view prefix,
    bool *pbTemporary)
{
	if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) !=
	    prefix)
		return false;
	// A preset's name holds no ".": the file's name ends at the first one
	// after it with kPresetSuffix.
	const std::size_t nDot = entry.find('.', prefix.size());
	if (nDot == std::string_view::npos || !IsValidPresetName(entry.substr(
	    prefix.size(), nDot - prefix.size())))
		return false;
	// nEnd can lie past the end of a short entry. The comparison below then fails, as substr()
	// gives fewer characters than the suffix has, and nEnd goes unused.
	const std::size_t nEnd = nDot + kPresetSuffix.size();
	if (entry.substr(nDot, kPresetSuffix.size()) != kPresetSuffix)
		return false;
	*pbTemporary = entry.size() != nEnd;
	// With nothing after the suffix it is the preset's file; with more, that must be exactly the
	// ending of a temporary of that file.
	return !*pbTemporary || IsTemporaryOf(entry, entry.substr(0, nEnd));
}

} // namespace qz
