// The presets "show" lists (preset_list.h).
#include "preset_list.h"

#include "admin_report.h"
#include "job_json.h"

#include "defaults_entries.h"
#include "job_source.h"
#include "printer_preset.h"
#include "quoting.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace qzadmin {
namespace {

// A user's preset, listed when it is read.
void AddUsers(const qz::PrinterPlace &place, qz::FilterUser *pReader,
    uid_t nUid, const std::string &name, std::vector<ListedPreset> *pList)
{
	// Each preset gets its own heap object, because the list entry takes it over at the end.
	auto file = std::make_unique<qz::OwnDefaults>();
	qz::ReadOwnDefaults(place, g_RcInfo, nUid, pReader, file.get(), nullptr,
	    nullptr, name);
	const bool bFilterCannot = file->state == qz::DefaultsState::kFilterCannot;
	// The first read judges the file as the filter user would open it. When that user cannot, a
	// second read with no reader still gets the options to show. It starts from a fresh object so
	// that nothing of the first attempt stays, and bFilterCannot already holds the first answer.
	if (bFilterCannot) {
		file = std::make_unique<qz::OwnDefaults>();
		qz::ReadOwnDefaults(place, g_RcInfo, nUid, nullptr, file.get(),
		    nullptr, nullptr, name);
	}
	if (file->IsRead())
		pList->push_back({name, qz::UserName(nUid), std::move(file),
		    bFilterCannot});
}

// Every user's presets there are, as root lists them.
void AddEveryUsers(const qz::PrinterPlace &place, qz::FilterUser *pReader,
    std::vector<ListedPreset> *pList)
{
	std::vector<qz::DefaultsEntry> entries;
	qz::SetupSteps steps;
	// When the listing fails, the users' presets are left out and the printer's own are still
	// shown; nothing is said here.
	if (qz::ListDefaults(place, &entries, &steps) != 0)
		return;
	for (const qz::DefaultsEntry &entry : entries) {
		struct stat info;
		// An entry without a preset name is passed over. lstat() looks at the entry itself and not
		// at what a link points to, and an entry gone since the listing is skipped.
		if (!entry.preset.empty() && ::lstat(entry.path.c_str(), &info) == 0 &&
		    qz::KindOf(entry, info) == qz::EntryKind::kOwn)
			AddUsers(place, pReader, entry.nUid, entry.preset, pList);
	}
}

} // namespace

std::vector<ListedPreset> ListPresets(const qz::PrinterPlace &place,
    qz::FilterUser *pReader)
{
	std::vector<ListedPreset> list;
	std::vector<std::string> names;
	(void)qz::ListPrinterPresets(place, &names);
	for (const std::string &name : names) {
		auto file = std::make_unique<qz::OwnDefaults>();
		qz::ReadPrinterPreset(place, g_RcInfo, name, pReader, file.get());
		// Listed all the same, and said: no job can print it.
		const bool bFilterCannot =
		    file->state == qz::DefaultsState::kFilterCannot;
		if (bFilterCannot) {
			file = std::make_unique<qz::OwnDefaults>();
			qz::ReadPrinterPreset(place, g_RcInfo, name, nullptr, file.get());
		}
		if (file->IsRead())
			list.push_back({name, "", std::move(file), bFilterCannot});
	}
	// Marks where the printer's presets end. The sort below starts there, so they stay first and
	// in the order ListPrinterPresets() gave.
	const std::size_t nPrinters = list.size();
	if (::geteuid() == 0) {
		AddEveryUsers(place, pReader, &list);
	} else {
		// Each of root's names is tried for the calling user; a name for which no preset of theirs
		// is read adds nothing.
		for (const std::string &name : names)
			AddUsers(place, pReader, ::getuid(), name, &list);
	}
	// Users' presets "draft" of bob, "photo" of ann and "draft" of ann come out as draft of ann,
	// draft of bob, photo of ann.
	std::sort(list.begin() + static_cast<long>(nPrinters), list.end(),
	    [](const ListedPreset &a, const ListedPreset &b) {
		    return a.name != b.name ? a.name < b.name : a.user < b.user;
	    });
	return list;
}

void WritePresets(JsonWriter &json, const std::vector<ListedPreset> &presets)
{
	json.Array();
	for (const ListedPreset &preset : presets) {
		json.Object().Key("name").String(preset.name)
		    .Key("scope").String(preset.user.empty() ? "printer" : "user");
		if (!preset.user.empty())
			json.Key("user").String(preset.user);
		json.Key("path").String(preset.file->szPath);
		// The key appears only with the value false; other presets have no such key.
		if (preset.bFilterCannot)
			json.Key("filter_can_read").Bool(false);
		json.Key("options");
		WriteDefaultsKeys(json, g_RcInfo, *preset.file);
		json.End();
	}
	json.End();
}

std::string PresetsText(const std::vector<ListedPreset> &presets)
{
	std::string text;
	for (const ListedPreset &preset : presets)
		text += "Preset " + preset.name + " (" + (preset.user.empty() ?
		    std::string("printer") : qz::Printable(preset.user)) + "): " +
		    DefaultsKeysText(g_RcInfo, *preset.file) + (preset.bFilterCannot ?
		    " (lpd's filter user cannot read it: no job prints it)" : "") +
		    "\n";
	return text;
}

} // namespace qzadmin
