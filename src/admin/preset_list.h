// The presets "show" lists: root's of the printer, and users' own.  Root
// lists every user's there is (only root may list the defaults folder);
// another user sees their own presets of the names root's have, since
// they cannot list the folder either.  Only presets that are read, as a
// job of their user would read them, are listed.
#ifndef QZADMIN_PRESET_LIST_H
#define QZADMIN_PRESET_LIST_H

#include "json_writer.h"

#include "filter_user.h"
#include "own_defaults.h"
#include "printer_place.h"

#include <memory>
#include <string>
#include <vector>

namespace qzadmin {

struct ListedPreset {
	std::string name;
	std::string user;  // "" for root's, the printer's
	std::unique_ptr<qz::OwnDefaults> file;
	bool bFilterCannot = false;  // lpd's filter user cannot read it
};

// The printer's presets, then users' (by name, then user), read against
// g_RcInfo (loaded), judged as `reader` would open them.
std::vector<ListedPreset> ListPresets(const qz::PrinterPlace &place,
    qz::FilterUser *pReader);

// [{"name", "scope" ("printer" or "user"), "user" (scope "user" only),
// "path", "options": {KEY: VALUE...}}]
void WritePresets(JsonWriter &json, const std::vector<ListedPreset> &presets);

// "Preset NAME (printer|USER): KEY=VALUE...\n" each.
std::string PresetsText(const std::vector<ListedPreset> &presets);

} // namespace qzadmin

#endif
