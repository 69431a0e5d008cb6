// Writing a user's own defaults (own_defaults_update.h), next to their
// reading (own_defaults.cpp).
#include "own_defaults_update.h"

#include "durable_file.h"
#include "durable_folder.h"
#include "durable_named.h"
#include "printer_paths.h"
#include "row_values.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qz {

OwnDefaultsUpdate::OwnDefaultsUpdate(const PrinterPlace &place,
    const RcInfo &own, DefaultsOwner owner, OwnDefaults *pDefaults)
    : place_(place), own_(own), owner_(std::move(owner)),
      defaults_(*pDefaults)
{
}

std::string OwnDefaultsUpdate::Formatted() const
{
	return AnySet() ? FormatOwnDefaults(defaults_, place_.szName, user_) :
	    "";
}

// Runs of one user at once take turns, as setting runs do: each reads
// what the one before it wrote.
int OwnDefaultsUpdate::Open(const ChangeAsked &asked, ChangeResult *pResult)
{
	struct stat folder;
	if (::stat(DefaultsFolder(), &folder) != 0) {
		pResult->path = DefaultsFolder();
		pResult->cause = {"stat", errno};
		return pResult->Fail(ChangeStep::kFolder, 1);
	}
	char szPath[kPathSize];
	if (!place_.DefaultsFile(owner_.nUid, szPath, owner_.preset))
		return pResult->Fail(ChangeStep::kPath, 1);
	// A file that is not the user's own is not locked: it is read, and
	// named as the takeover it is.
	const int nLock = asked.bCheck ? 0 : lock_.Acquire(szPath, owner_.nUid,
	    owner_.nGid);
	const Failure cause = LastFailure();
	if (nLock < 0) {
		pResult->path = szPath;
		pResult->cause = cause;
		return pResult->Fail(ChangeStep::kLock, 1);
	}
	ReadOwnDefaults(place_, own_, owner_.nUid, nullptr, &defaults_,
	    pResult->drift.Report(), &text_, owner_.preset);
	// A file of the user's own that is not read can only go whole.
	const bool bResetAll = asked.bReset && asked.words.empty();
	if (defaults_.IsTakeover() || (!bResetAll && IsUnread()))
		return pResult->Fail(ChangeStep::kBlocked, 1);
	if (nLock > 0) {
		// Someone else's a moment ago, the user's own now: root gave it
		// back meanwhile.  Try again.
		pResult->path = szPath;
		pResult->cause = {kCallReplaced, EAGAIN};
		return pResult->Fail(ChangeStep::kLock, 1);
	}
	(void)CurrentUserName(owner_.nUid, &user_);
	if (!asked.bCheck)
		RemoveLeftover();
	return 0;
}

bool OwnDefaultsUpdate::IsUnread() const
{
	return !defaults_.IsRead() && defaults_.state != DefaultsState::kNone;
}

// Only a file that is read can drift; one that is not goes whole.
const RcInfo *OwnDefaultsUpdate::Read() const
{
	return defaults_.IsRead() ? &defaults_.record : nullptr;
}

std::string OwnDefaultsUpdate::Value(int nRow) const
{
	return defaults_.abSet[nRow] ? RecordValue(defaults_.record, nRow) : "";
}

// A key whose value is not permitted goes: the layer below gives it.
void OwnDefaultsUpdate::Repair(int nRow, FileDrift *)
{
	defaults_.abSet[nRow] = false;
}

void OwnDefaultsUpdate::Apply(int nRow, const std::string &value)
{
	ApplyValue(&defaults_.record, nRow, value);
	defaults_.abSet[nRow] = true;
}

void OwnDefaultsUpdate::Clear(int nRow)
{
	defaults_.abSet[nRow] = false;
}

bool OwnDefaultsUpdate::AnySet() const
{
	for (const bool bSet : defaults_.abSet) {
		if (bSet)
			return true;
	}
	return false;
}

// The file replaced whole (0644: the print filter reads it), or removed
// when nothing is left in it.
int OwnDefaultsUpdate::Write(ChangeResult *pResult)
{
	pResult->path = defaults_.szPath;
	if (!AnySet()) {
		lock_.Keep();
		if (::unlink(defaults_.szPath) != 0 && errno != ENOENT) {
			(void)Fail("unlink");
			pResult->cause = LastFailure();
			return pResult->Fail(ChangeStep::kRemove, 1);
		}
		// Only root may open the folder (1733) to sync it; a user's reset
		// that a power loss undoes brings back their own old defaults, as
		// a replaced file's unsynced folder does.
		if (::geteuid() == 0 && SyncFolder(DefaultsFolder()) != 0) {
			pResult->skipped = DefaultsFolder();
			pResult->skippedCause = LastFailure();
		}
		return 0;
	}
	FileAccess access;
	if (::geteuid() == 0) {
		access.nUid = owner_.nUid;
		access.nGid = owner_.nGid;
	}
	Failure unsynced;
	if (Replace(access, &unsynced) != 0) {
		pResult->cause = LastFailure();
		return pResult->Fail(ChangeStep::kWrite, 1);
	}
	if (unsynced.pszCall != nullptr) {
		pResult->skipped = DefaultsFolder();
		pResult->skippedCause = unsynced;
	}
	return 0;
}

// What a killed run of the user's left at the temporary's name goes, as
// the run holding the lock finds it; a name someone else holds stays
// (the sticky folder would refuse anyway, and root's "access" clears it).
// Failures are ignored: a leftover harms nothing.
void OwnDefaultsUpdate::RemoveLeftover() const
{
	const std::string temp = std::string(defaults_.szPath) +
	    kDefaultsTempSuffix;
	struct stat there;
	if (::lstat(temp.c_str(), &there) == 0 && there.st_uid == owner_.nUid)
		(void)::unlink(temp.c_str());
}

// Through "<file>.qztmp"; through a name of its own when something is
// there still (someone else's).
int OwnDefaultsUpdate::Replace(const FileAccess &access, Failure *pUnsynced)
{
	const std::string temp = std::string(defaults_.szPath) +
	    kDefaultsTempSuffix;
	lock_.Keep();
	if (ReplaceFileVia(defaults_.szPath, temp.c_str(), Formatted(),
	    access, pUnsynced) == 0)
		return 0;
	if (errno != EEXIST)
		return -1;
	return ReplaceFileDurably(defaults_.szPath, Formatted(), access,
	    pUnsynced);
}

} // namespace qz
