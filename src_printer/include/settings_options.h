// A printer's own settings file as an options change takes it
// (options_change.h): through the settings update the tool uses
// (settings_update.h), the rows with drift reset to their built-in values.
#ifndef QZ_SETTINGS_OPTIONS_H
#define QZ_SETTINGS_OPTIONS_H

#include "options_change.h"
#include "printer_place.h"
#include "settings_update.h"

#include <string>
#include <vector>

namespace qz {

class SettingsOptions : public OptionsFile {
public:
	// `record` still holds the built-in table: what a repair puts back.
	explicit SettingsOptions(RcInfo *pRecord);

	// Names the printer at `place`.  Returns 0 or the store's status
	// (reported).
	int Name(const PrinterPlace &place);
	const char *SettingsFile() const { return update_.SettingsFile(); }

	// The file's text as read, and as a rewrite puts it in place.
	const std::string &Text() const { return text_; }
	std::string Formatted() const;

	const RcInfo &Caps() const override { return *pRecord_; }
	int Open(const ChangeAsked &asked, ChangeResult *pResult) override;
	const RcInfo *Read() const override { return pRecord_; }
	std::string Value(int nRow) const override;
	void Repair(int nRow, FileDrift *pDrift) override;
	void Apply(int nRow, const std::string &value) override;
	void Clear(int nRow) override;
	// To the built-in table's value, which a file that does not set the
	// row leaves.
	void Reset(int nRow) override;
	int Write(ChangeResult *pResult) override;

private:
	int Failed(ChangeStep step, int nStatus, ChangeResult *pResult) const;
	void NoteUnsynced(ChangeResult *pResult) const;

	RcInfo *pRecord_;
	std::vector<ParamInfo> builtin_;
	SettingsUpdate update_;
	std::string text_;
};

} // namespace qz

#endif
