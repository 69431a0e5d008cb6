// A printer's rcname file as one slot for every user: root's file, mode
// 0777, with one name, which each user's setting run updates in place
// (the sticky folder keeps them from replacing it).  "add" and "access"
// put it there, so no user can make it first and shut the others out;
// "show" says when it is not so.  This file judges the slot and puts it
// right.
#ifndef QZ_RCNAME_SETTLE_H
#define QZ_RCNAME_SETTLE_H

#include "printer_place.h"
#include "setup_steps.h"

#include <string>
#include <sys/stat.h>

namespace qz {

// What is at the rcname path, as lstat() sees it.
enum class SlotState {
	kAbsent,      // nothing
	kUnknown,     // cannot be told (the failure is recorded)
	kSound,       // the owner's regular file, 0777, one name
	kNotAFile,    // a link, a folder or the like
	kUserOwned,   // a regular file of another owner
	kExtraNames,  // the owner's regular file with other names
	kMode,        // the owner's regular file, one name, not 0777
};

struct RcnameSlot {
	std::string path;
	SlotState state = SlotState::kUnknown;
	struct stat info {};  // unless kAbsent or kUnknown
};

// Looks at the printer's rcname file, a link not followed, judged for
// owner nOwner (root, or whoever runs "add" and "access" when not root).
// False when its path did not fit.
bool LookAtSlot(const PrinterPlace &place, uid_t nOwner, RcnameSlot *pSlot);

// "symbolic link", "folder" or "special file": what is there instead of a
// regular file.
std::string KindOfNode(mode_t nMode);

// Leaves a sound rcname file of the printer as it is (what it names is the
// latest run's choice); puts one in its place otherwise, renamed in,
// naming the path it held when it was root's and readable by all, or else
// the printer's own settings file.  Its steps: kCreated where nothing was
// (*pbCreated then true), or kAccess "old -> new", then kNotSynced where
// the rcname folder could not be synced after; kNoRcnameFolder, and
// nothing made, where the rcname folder itself does not exist.  Returns 0,
// or -1 with the failure among the steps.
int SettleSlot(const PrinterPlace &place, SetupSteps *pSteps,
    bool *pbCreated = nullptr);

} // namespace qz

#endif
