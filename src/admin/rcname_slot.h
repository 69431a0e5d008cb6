// A printer's rcname file as one slot for every user: root's file, mode
// 0777, with one name, which each user's setting run updates in place
// (the sticky folder keeps them from replacing it).  "add" and "access"
// put it there, so no user can make it first and shut the others out;
// "show" says when it is not so.
#ifndef QZADMIN_RCNAME_SLOT_H
#define QZADMIN_RCNAME_SLOT_H

#include <string>
#include <sys/stat.h>

namespace qzadmin {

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

// Looks at printer `name`'s rcname file, a link not followed, judged for
// owner nOwner (root, or whoever runs "add" and "access" when not root).
// False when its path is too long.
bool LookAtSlot(const std::string &name, uid_t nOwner, RcnameSlot *pSlot);

// A word for programs: "owned_by_user", "extra_names", "not_a_file",
// "mode"; nullptr when nothing is wrong.
const char *SlotProblem(SlotState state);

// The "Warning: ..." line (no line end) "show" prints for it; "" when
// nothing is wrong.
std::string SlotWarning(const std::string &printer, const RcnameSlot &slot);

// "add" and "access": leaves a sound rcname file of printer `name` as it
// is (what it names is the latest run's choice); puts one in its place
// otherwise, renamed in, naming the path it held when it was root's and
// readable by all, or else the printer's own settings file.  Says what it
// made ("created PATH", or "PATH: old -> new"); *pbCreated tells whether
// it created one where nothing was.  Where the rcname folder itself does
// not exist, it warns and makes nothing.  Returns 0 or a status, said.
int SettleSlot(const std::string &name, bool *pbCreated = nullptr);

} // namespace qzadmin

#endif
