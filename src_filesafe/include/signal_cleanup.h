// Files that must not outlive an interrupted rewrite.
//
// A rewrite creates names beside the settings file for a moment: the
// temporary file that becomes the new settings file, the ".old" backup and
// the lock file (settings_lock.h).
// Each is registered here while it exists.  When SIGINT, SIGTERM or SIGHUP
// ends the process, the handler removes every registered file and lets the
// signal end the process as it would have (the shell sees 128 + signal).
// A signal the process ignored when the first file was registered stays
// ignored.  SIGKILL cannot be caught: what it leaves, the next run removes
// (the backup) or nobody reads (a temporary file never becomes the path).
//
// The first registration also ignores SIGXFSZ for the rest of the process,
// so a file-size limit makes the write fail with EFBIG, which is reported,
// instead of killing the process half-way.
//
// Each file is held by the object that makes it (CleanupSlot), for as long
// as the file has that name.  The slot is taken inside a TerminationBlock,
// before the call that creates the file (right after it where the call
// picks the name, as mkostemp() does, still inside the block): so no
// handler ever runs while the file exists unregistered.  Not thread-safe:
// the tool and the admin command are single-threaded.
#ifndef QZ_SIGNAL_CLEANUP_H
#define QZ_SIGNAL_CLEANUP_H

#include <csignal>

namespace qz {

constexpr int kCleanupSlots = 3;  // a temporary file, a backup, a lock

// Blocks signals for the life of the object; the handlers of those that
// arrived run when it ends.  Create the file and register it inside one.
class TerminationBlock {
public:
	TerminationBlock();
	~TerminationBlock();
	TerminationBlock(const TerminationBlock &) = delete;
	TerminationBlock &operator=(const TerminationBlock &) = delete;

private:
	sigset_t previous_;
};

// One file removed if a termination signal ends the process, from Hold()
// until Forget() or the end of the object.
class CleanupSlot {
public:
	CleanupSlot() = default;
	~CleanupSlot() { Forget(); }
	CleanupSlot(const CleanupSlot &) = delete;
	CleanupSlot &operator=(const CleanupSlot &) = delete;

	// Registers pszPath (forgetting what the object held).  False when the
	// path is too long or every slot is taken: the file is then simply not
	// cleaned up on a signal.
	bool Hold(const char *pszPath);

	// The file was renamed or removed, or never made: nothing to clean up.
	void Forget();

private:
	int nSlot_ = -1;
};

} // namespace qz

#endif
