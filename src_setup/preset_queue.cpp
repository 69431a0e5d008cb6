// A printer's preset queue (preset_queue.h).
#include "preset_queue.h"

namespace qz {
namespace {

constexpr std::string_view kPresetItem = "preset=";

} // namespace

std::string PresetQueueName(const std::string &printer,
    const std::string &preset)
{
	return printer + "_" + preset;
}

bool FeedsPrinter(const PrintcapEntry &entry, const std::string &printer)
{
	const PrintcapField *pLp = entry.Find("lp");
	return pLp != nullptr && pLp->value == printer + "@" + kPresetQueueHost;
}

bool AddedPreset(const PrintcapEntry &entry, std::string *pPreset,
    int *pnLine)
{
	const PrintcapField *pField = entry.Find(kPrefixZ);
	if (pField == nullptr)
		return false;
	// Options are joined with commas, as lpr -Z joins them; the last
	// "preset=" is the one the filter takes.
	std::string_view rest = pField->value;
	bool bFound = false;
	while (!rest.empty()) {
		const std::size_t nComma = rest.find(',');
		const std::string_view item = rest.substr(0, nComma);
		if (item.substr(0, kPresetItem.size()) == kPresetItem) {
			*pPreset = std::string(item.substr(kPresetItem.size()));
			bFound = true;
		}
		rest.remove_prefix(nComma == std::string_view::npos ? rest.size() :
		    nComma + 1);
	}
	if (bFound)
		*pnLine = pField->nLine;
	return bFound;
}

} // namespace qz
