// The rcname file as one slot for every user: judged, and put right.
#include "rcname_settle.h"

#include "access_modes.h"

#include "bounded_read.h"
#include "durable_file.h"
#include "failure.h"
#include "file_paths.h"
#include "regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qz {
namespace {

constexpr mode_t kSlotMode = 0777;

SlotState Judge(const struct stat &info, uid_t nOwner)
{
	if (!S_ISREG(info.st_mode))
		return SlotState::kNotAFile;
	if (info.st_uid != nOwner)
		return SlotState::kUserOwned;
	if (info.st_nlink != 1)
		return SlotState::kExtraNames;
	if ((info.st_mode & 07777) != kSlotMode)
		return SlotState::kMode;
	return SlotState::kSound;
}

// What was there, for the step that says what was replaced.
std::string Before(const RcnameSlot &slot)
{
	std::string text = DescribeAccess(slot.info);
	if (!S_ISREG(slot.info.st_mode))
		return KindOfNode(slot.info.st_mode) + ", " + text;
	if (slot.info.st_nlink != 1)
		text += ", " + std::to_string(slot.info.st_nlink) + " names";
	return text;
}

// The path the old file names, into *pText, when the file is nOwner's and
// readable by all (so copying it shows nobody anything new) and holds one
// absolute path as the job rule reads one; otherwise *pText stays.
void KeepNamedPath(const std::string &path, uid_t nOwner, std::string *pText)
{
	const UniqueFd fd = OpenRegularFile(path.c_str(), O_RDONLY | O_NOFOLLOW);
	struct stat info;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 ||
	    info.st_uid != nOwner || (info.st_mode & S_IROTH) == 0)
		return;
	char szText[kPathSize];
	const ssize_t n = ReadUpTo(fd.Get(), szText, sizeof szText);
	if (n <= 0 || static_cast<std::size_t>(n) == sizeof szText ||
	    szText[0] != '/' ||
	    std::memchr(szText, '\0', static_cast<std::size_t>(n)) != nullptr)
		return;
	pText->assign(szText, static_cast<std::size_t>(n));
}

// Where the folder itself is missing (a chroot, an image being built),
// no user can make the file first either: a warning, and no failure.
int NotPut(const std::string &path, bool bAbsent, SetupSteps *pSteps)
{
	const std::string folder(FolderOf(path));
	struct stat info;
	if (bAbsent && LastFailure().nErrno == ENOENT &&
	    ::lstat(folder.c_str(), &info) != 0 && errno == ENOENT) {
		pSteps->Add(StepKind::kNoRcnameFolder, folder);
		return 0;
	}
	return pSteps->Failed(bAbsent ? StepAct::kCreate : StepAct::kReplace,
	    path);
}

} // namespace

bool LookAtSlot(const PrinterPlace &place, uid_t nOwner, RcnameSlot *pSlot)
{
	if (place.szRcname[0] == '\0')
		return false;
	pSlot->path = place.szRcname;
	if (::lstat(place.szRcname, &pSlot->info) == 0) {
		pSlot->state = Judge(pSlot->info, nOwner);
	} else if (errno == ENOENT) {
		pSlot->state = SlotState::kAbsent;
	} else {
		(void)Fail("lstat");
		pSlot->state = SlotState::kUnknown;
	}
	return true;
}

std::string KindOfNode(mode_t nMode)
{
	if (S_ISLNK(nMode))
		return "symbolic link";
	if (S_ISDIR(nMode))
		return "folder";
	return "special file";
}

int SettleSlot(const PrinterPlace &place, SetupSteps *pSteps, bool *pbCreated)
{
	const uid_t nOwner = ::geteuid();
	RcnameSlot slot;
	if (pbCreated != nullptr)
		*pbCreated = false;
	if (!LookAtSlot(place, nOwner, &slot))
		return pSteps->Refused(StepKind::kPathTooLong, place.szName);
	const bool bAbsent = slot.state == SlotState::kAbsent;
	if (slot.state == SlotState::kSound)
		return 0;
	if (slot.state == SlotState::kUnknown)
		return pSteps->Failed(StepAct::kLookAt, slot.path);
	std::string text = place.szRc;
	if (slot.state == SlotState::kExtraNames ||
	    slot.state == SlotState::kMode)
		KeepNamedPath(slot.path, nOwner, &text);
	// A rename: whatever is there (a link included) goes in one step, and
	// a run updating the old file in place writes a file nobody reads.
	Failure unsynced;
	if (ReplaceFileDurably(slot.path.c_str(), text, RcnameFileAccess(),
	    &unsynced) != 0)
		return NotPut(slot.path, bAbsent, pSteps);
	struct stat after;
	if (bAbsent) {
		if (pbCreated != nullptr)
			*pbCreated = true;
		pSteps->Add(StepKind::kCreated, slot.path);
	} else if (::lstat(slot.path.c_str(), &after) == 0) {
		pSteps->Add(StepKind::kAccess, slot.path, Before(slot) + " -> " +
		    DescribeAccess(after));
	} else {
		(void)Fail("lstat");
		return pSteps->Failed(StepAct::kLookAt, slot.path);
	}
	if (unsynced.pszCall != nullptr) {
		(void)FailWith(unsynced.pszCall, unsynced.nErrno);
		pSteps->Warned(StepKind::kNotSynced, std::string(FolderOf(slot.path)));
	}
	return 0;
}

} // namespace qz
