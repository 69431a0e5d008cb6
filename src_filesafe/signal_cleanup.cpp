// Removing what an interrupted rewrite made (temporary file, backup, lock
// file) when a signal ends the run.
#include "signal_cleanup.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace qz {
namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written only with the signals blocked; read by the handler.
struct Slot {
	volatile sig_atomic_t bInUse;
	char szPath[PATH_MAX];
};
Slot s_aSlots[kCleanupSlots];

extern "C" void RemoveAndResignal(int nSignal)
{
	const int nSavedErrno = errno;
	for (Slot &slot : s_aSlots) {
		if (slot.bInUse != 0)
			(void)::unlink(slot.szPath);
	}
	// Die of the signal itself, as the default action would have.
	struct sigaction fallback {};
	fallback.sa_handler = SIG_DFL;
	(void)::sigaction(nSignal, &fallback, nullptr);
	(void)::raise(nSignal);
	errno = nSavedErrno;
}

void InstallHandlersOnce()
{
	static bool s_bInstalled = false;
	if (s_bInstalled)
		return;
	s_bInstalled = true;
	struct sigaction ignore {};
	ignore.sa_handler = SIG_IGN;
	(void)::sigaction(SIGXFSZ, &ignore, nullptr);
	for (const int nSignal : kTerminationSignals) {
		struct sigaction previous;
		if (::sigaction(nSignal, nullptr, &previous) != 0 ||
		    previous.sa_handler == SIG_IGN)
			continue;
		// Nothing else runs while the handler cleans up.
		struct sigaction action {};
		action.sa_handler = RemoveAndResignal;
		(void)::sigfillset(&action.sa_mask);
		(void)::sigaction(nSignal, &action, nullptr);
	}
}

} // namespace

TerminationBlock::TerminationBlock()
{
	InstallHandlersOnce();
	// All of them: the window is a system call or two long.
	sigset_t blocked;
	(void)::sigfillset(&blocked);
	(void)::sigprocmask(SIG_BLOCK, &blocked, &previous_);
}

TerminationBlock::~TerminationBlock()
{
	(void)::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool CleanupSlot::Hold(const char *pszPath)
{
	Forget();
	const std::size_t nLength = std::strlen(pszPath);
	if (nLength >= PATH_MAX)
		return false;
	TerminationBlock block;
	for (int nSlot = 0; nSlot < kCleanupSlots; ++nSlot) {
		Slot &slot = s_aSlots[nSlot];
		if (slot.bInUse != 0)
			continue;
		std::memcpy(slot.szPath, pszPath, nLength + 1);
		slot.bInUse = 1;
		nSlot_ = nSlot;
		return true;
	}
	return false;
}

void CleanupSlot::Forget()
{
	if (nSlot_ >= 0)
		s_aSlots[nSlot_].bInUse = 0;
	nSlot_ = -1;
}

} // namespace qz
