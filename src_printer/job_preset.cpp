// The preset a print job picks (job_preset.h).
#include "job_preset.h"

#include "blanks.h"
#include "preset_name.h"
#include "printer_preset.h"
#include "quoting.h"

#include <cctype>
#include <string_view>

namespace qz {
namespace {

// Expects a key already stripped of blanks. Case is ignored, so "PRESET" and "Preset" match, while
// "presets" fails on its length before any letter is compared.
bool IsPresetKey(std::string_view key)
{
	constexpr std::string_view kKey = "preset";
	if (key.size() != kKey.size())
		return false;
	for (std::size_t i = 0; i < key.size(); ++i) {
		// tolower is undefined for a negative char, which a byte above 127 can be, hence the cast.
		if (std::tolower(static_cast<unsigned char>(key[i])) != kKey[i])
			return false;
	}
	return true;
}

// Why a file of the preset is not read, as a job note says it.
std::string NotRead(const JobSource &source, const std::string &name,
    const OwnDefaults &file)
{
	return "preset: " + Quoted(name) + " not read: " +
	    DefaultsText(source, file);
}

} // namespace

// Splits the list at commas and rejoins what is not a preset item: "a=1,Preset = x,b=2" sets the
// name to "x" and returns "a=1,b=2". Of several preset items the last wins. Without one, neither
// output is touched, so the caller must set both beforehand.
std::string TakePresetItems(const std::string &options, std::string *pName,
    bool *pbAsked)
{
	std::string rest;
	std::string_view list = options;
	while (true) {
		const std::size_t nComma = list.find(',');
		const std::string_view item = list.substr(0, nComma);
		const std::size_t nEquals = item.find('=');
		if (nEquals != std::string_view::npos &&
		    IsPresetKey(WithoutBlanks(item.substr(0, nEquals)))) {
			*pName = std::string(WithoutBlanks(item.substr(nEquals + 1)));
			*pbAsked = true;
		} else if (!WithoutBlanks(item).empty()) {
			rest += (rest.empty() ? "" : ",") + std::string(item);
		}
		if (nComma == std::string_view::npos)
			break;
		list.remove_prefix(nComma + 1);
	}
	return rest;
}

void FindJobPreset(const PrinterPlace &place, const RcInfo &printer,
    const JobSource &source, FilterUser *pReader, JobPreset *pPreset)
{
	OwnDefaults &file = pPreset->file;
	// Done even when no preset is asked for, so the record holds the printer's values with no row
	// marked as set.
	file.StartFrom(printer);
	if (!pPreset->bAsked)
		return;
	const std::string problem = PresetNameProblem(pPreset->name);
	if (!problem.empty()) {
		pPreset->why.push_back("preset: " + problem);
		return;
	}
	if (source.bUser) {
		ReadOwnDefaults(place, printer, source.nUid, pReader, &file, nullptr,
		    nullptr, pPreset->name);
		pPreset->bUser = file.IsRead();
		if (file.IsRead())
			return;
		// A file of the user's that is not read does not hide root's.
		if (file.state != DefaultsState::kNone)
			pPreset->why.push_back(NotRead(source, pPreset->name, file));
	}
	// Fills the same object the user's file used, so any note about that file has to be made
	// before this call.
	ReadPrinterPreset(place, printer, pPreset->name, pReader, &file);
	if (file.IsRead())
		return;
	if (file.state != DefaultsState::kNone)
		pPreset->why.push_back(NotRead(source, pPreset->name, file));
	else if (pPreset->why.empty())
		pPreset->why.push_back("preset: no preset " + Quoted(pPreset->name) +
		    " for " + source.printer);
}

} // namespace qz
