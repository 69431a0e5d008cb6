// Writing root's preset of a printer (printer_preset_update.h), next to
// its reading (printer_preset.cpp).
#include "printer_preset_update.h"

#include "durable_file.h"
#include "durable_folder.h"
#include "printer_preset.h"
#include "row_values.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qz {

PrinterPresetUpdate::PrinterPresetUpdate(const PrinterPlace &place,
    const RcInfo &own, std::string preset, OwnDefaults *pPreset)
    : place_(place), own_(own), preset_(std::move(preset)),
      preset_file_(*pPreset)
{
}

std::string PrinterPresetUpdate::Formatted() const
{
	return AnySet() ? FormatOwnDefaults(preset_file_, place_.szName, "") : "";
}

// Only those who may write the folder of the printer's files can take the
// settings file's lock; a check fails wherever the real run would.
int PrinterPresetUpdate::Open(const ChangeAsked &asked,
    ChangeResult *pResult)
{
	if (::access(place_.szInf, W_OK | X_OK) != 0) {
		pResult->path = place_.szInf;
		pResult->cause = {"access", errno};
		return pResult->Fail(ChangeStep::kFolder, 1);
	}
	if (!asked.bCheck && lock_.Acquire(place_.szRc) != 0) {
		pResult->path = place_.szRc;
		pResult->cause = LastFailure();
		return pResult->Fail(ChangeStep::kLock, 1);
	}
	ReadPrinterPreset(place_, own_, preset_, nullptr, &preset_file_,
	    pResult->drift.Report(), &text_);
	if (preset_file_.state == DefaultsState::kCannotOpen &&
	    preset_file_.cause.nErrno == ENAMETOOLONG)
		return pResult->Fail(ChangeStep::kPath, 1);
	const bool bResetAll = asked.bReset && asked.words.empty();
	if (!bResetAll && IsUnread())
		return pResult->Fail(ChangeStep::kBlocked, 1);
	return 0;
}

bool PrinterPresetUpdate::IsUnread() const
{
	return !preset_file_.IsRead() &&
	    preset_file_.state != DefaultsState::kNone;
}

const RcInfo *PrinterPresetUpdate::Read() const
{
	return preset_file_.IsRead() ? &preset_file_.record : nullptr;
}

std::string PrinterPresetUpdate::Value(int nRow) const
{
	return preset_file_.abSet[nRow] ? RecordValue(preset_file_.record, nRow) :
	    "";
}

// A key whose value is not permitted goes: the layer below gives it.
void PrinterPresetUpdate::Repair(int nRow, FileDrift *)
{
	preset_file_.abSet[nRow] = false;
}

void PrinterPresetUpdate::Apply(int nRow, const std::string &value)
{
	ApplyValue(&preset_file_.record, nRow, value);
	preset_file_.abSet[nRow] = true;
}

void PrinterPresetUpdate::Clear(int nRow)
{
	preset_file_.abSet[nRow] = false;
}

bool PrinterPresetUpdate::AnySet() const
{
	for (const bool bSet : preset_file_.abSet) {
		if (bSet)
			return true;
	}
	return false;
}

// Replaced whole with the settings file's access, or removed when nothing
// is left in it.  An unlink is made durable by the folder's sync, as a
// rename is.
int PrinterPresetUpdate::Write(ChangeResult *pResult)
{
	pResult->path = preset_file_.szPath;
	if (!AnySet()) {
		if (::unlink(preset_file_.szPath) != 0 && errno != ENOENT) {
			(void)Fail("unlink");
			pResult->cause = LastFailure();
			return pResult->Fail(ChangeStep::kRemove, 1);
		}
		if (SyncFolder(place_.szInf) != 0)
			pResult->unsynced.push_back({place_.szInf, LastFailure()});
		return 0;
	}
	struct stat settings;
	FileAccess access;
	if (::stat(place_.szRc, &settings) == 0)
		access = KeptAccess(settings);
	Failure unsynced;
	if (ReplaceFileDurably(preset_file_.szPath, Formatted(), access,
	    &unsynced) != 0) {
		pResult->cause = LastFailure();
		return pResult->Fail(ChangeStep::kWrite, 1);
	}
	if (unsynced.pszCall != nullptr)
		pResult->unsynced.push_back({place_.szInf, unsynced});
	return 0;
}

} // namespace qz
