// A printer's settings file in an options change (settings_options.h).
// The lock is held from the read to the rewrite, as in a setting run of
// the tool.
#include "settings_options.h"

#include "file_paths.h"
#include "row_values.h"

#include <cerrno>
#include <unistd.h>

namespace qz {

SettingsOptions::SettingsOptions(RcInfo *pRecord)
    : pRecord_(pRecord),
      builtin_(pRecord->pParams, pRecord->pParams + pRecord->nParamCount)
{
}

int SettingsOptions::Name(const PrinterPlace &place)
{
	return update_.Name(place, pRecord_);
}

std::string SettingsOptions::Formatted() const
{
	char szText[QZ_RC_TEXT_SIZE];
	const int nLength = FormatRcFile(szText, sizeof szText, pRecord_);
	return nLength > 0 ? std::string(szText, static_cast<std::size_t>(
	    nLength)) : std::string();
}

int SettingsOptions::Failed(ChangeStep step, int nStatus,
    ChangeResult *pResult) const
{
	if (update_.FailedPath() != nullptr)
		pResult->path = update_.FailedPath();
	pResult->cause = update_.Cause();
	return pResult->Fail(step, nStatus);
}

// A rewrite replaces the file by a rename in its folder: only those who
// may write the folder can take the lock, and a check fails wherever the
// real run would, changes or none.
int SettingsOptions::Open(const ChangeAsked &asked, ChangeResult *pResult)
{
	const std::string folder(FolderOf(update_.SettingsFile()));
	int nStatus = 0;
	if (asked.bCheck) {
		nStatus = update_.Peek(pResult->drift.Report(), &text_);
		if (nStatus != 0)
			return pResult->Fail(ChangeStep::kStore, nStatus);
	}
	if (::access(folder.c_str(), W_OK | X_OK) != 0) {
		pResult->path = folder;
		pResult->cause = {"access", errno};
		return pResult->Fail(ChangeStep::kFolder, 1);
	}
	if (asked.bCheck)
		return 0;
	nStatus = update_.Begin(pResult->drift.Report(), &text_);
	// Of Begin()'s failures, only a lock not had is left to the caller.
	if (nStatus != 0)
		return update_.FailedPath() != nullptr ?
		    Failed(ChangeStep::kLock, nStatus, pResult) :
		    pResult->Fail(ChangeStep::kStore, nStatus);
	return 0;
}

std::string SettingsOptions::Value(int nRow) const
{
	return RecordValue(*pRecord_, nRow);
}

// Back to the built-in value; where that is not permitted either, no
// value written makes the row clean, and it stays as the file has it.
void SettingsOptions::Repair(int nRow, FileDrift *pDrift)
{
	ParamInfo &param = pRecord_->pParams[nRow];
	const ParamInfo kept = param;
	param.nIndex = builtin_[static_cast<std::size_t>(nRow)].nIndex;
	param.nValue = builtin_[static_cast<std::size_t>(nRow)].nValue;
	if (CheckValue(*pRecord_, nRow, Value(nRow)).nStatus != 0) {
		param = kept;
		pDrift->Keep(nRow);
	}
}

void SettingsOptions::Apply(int nRow, const std::string &value)
{
	ApplyValue(pRecord_, nRow, value);
}

// A printer's settings file sets every row: there is nothing to clear.
void SettingsOptions::Clear(int)
{
}

void SettingsOptions::Reset(int nRow)
{
	ParamInfo &param = pRecord_->pParams[nRow];
	param.nIndex = builtin_[static_cast<std::size_t>(nRow)].nIndex;
	param.nValue = builtin_[static_cast<std::size_t>(nRow)].nValue;
}

// After a step of the update that put a file in place: its folder, when
// it could not be synced.
void SettingsOptions::NoteUnsynced(ChangeResult *pResult) const
{
	if (update_.UnsyncedFile() != nullptr)
		pResult->unsynced.emplace_back(FolderOf(update_.UnsyncedFile()),
		    update_.UnsyncedCause());
}

// Steps 4 and 5 of the update.  It goes on without the rcname file when
// only that fails.
int SettingsOptions::Write(ChangeResult *pResult)
{
	int nStatus = update_.WriteRcname();
	if (nStatus == 0 && update_.RcnameMissed()) {
		pResult->skipped = update_.FailedPath();
		pResult->skippedCause = update_.Cause();
	}
	if (nStatus == 0) {
		NoteUnsynced(pResult);
		nStatus = update_.Commit();
	}
	if (nStatus == 0)
		NoteUnsynced(pResult);
	return nStatus != 0 ? Failed(ChangeStep::kWrite, nStatus, pResult) : 0;
}

} // namespace qz
