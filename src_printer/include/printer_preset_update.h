// Root's preset of a printer (printer_preset.h) as an options change
// takes it (options_change.h): under the settings file's lock (so a
// preset's writers take turns with the settings file's), replaced whole by
// a durable rename, with the settings file's owner (for root), group and
// mode, and removed when it is left holding nothing.
#ifndef QZ_PRINTER_PRESET_UPDATE_H
#define QZ_PRINTER_PRESET_UPDATE_H

#include "options_change.h"
#include "own_defaults.h"
#include "printer_place.h"
#include "settings_lock.h"

#include <string>

namespace qz {

class PrinterPresetUpdate : public OptionsFile {
public:
	// Preset `preset` (a checked name) of the printer at `place`, whose
	// record `own` holds (loaded); read into *pPreset.
	PrinterPresetUpdate(const PrinterPlace &place, const RcInfo &own,
	    std::string preset, OwnDefaults *pPreset);

	// The file's text as read ("" when there was none), and as a rewrite
	// puts it in place ("" when it goes).
	const std::string &Text() const { return text_; }
	std::string Formatted() const;

	const RcInfo &Caps() const override { return own_; }
	// A file that is not read is kBlocked unless all of it is cleared.
	int Open(const ChangeAsked &asked, ChangeResult *pResult) override;
	bool IsUnread() const override;
	const RcInfo *Read() const override;
	std::string Value(int nRow) const override;
	void Repair(int nRow, FileDrift *pDrift) override;
	void Apply(int nRow, const std::string &value) override;
	void Clear(int nRow) override;
	int Write(ChangeResult *pResult) override;

private:
	bool AnySet() const;

	const PrinterPlace &place_;
	const RcInfo &own_;
	std::string preset_;
	SettingsLock lock_;
	OwnDefaults &preset_file_;
	std::string text_;
};

} // namespace qz

#endif
