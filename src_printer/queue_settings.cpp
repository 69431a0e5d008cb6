// Which settings file a print job reads: the rcname file, the owner and
// mode of the file it names, and a bounded snapshot of that file for the
// store.  The rule is stated in queue_settings.h.
#include "queue_settings.h"

#include "durable_file.h"
#include "regular_file.h"
#include "setting_rows.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

// Reads until the end of the file or until pBuffer is full; returns the
// bytes read, or -1 with the cause recorded.
ssize_t ReadUpTo(int fd, char *pBuffer, std::size_t nSize)
{
	std::size_t nDone = 0;
	while (nDone < nSize) {
		const ssize_t n = ::read(fd, pBuffer + nDone, nSize - nDone);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return Fail("read");
		if (n == 0)
			break;
		nDone += static_cast<std::size_t>(n);
	}
	return static_cast<ssize_t>(nDone);
}

void Unusable(QueueChoice *pChoice, QueueReason reason)
{
	pChoice->reason = reason;
	pChoice->cause = LastFailure();
}

// Copies at most kQueueSettingsMax bytes of fd into a private in-memory
// file.  Returns it, or a closed descriptor with *pbTooLarge set when the
// file holds more, or with the cause recorded.
UniqueFd Snapshot(int fd, bool *pbTooLarge)
{
	*pbTooLarge = false;
	UniqueFd copy(::memfd_create("qz-queue-settings", MFD_CLOEXEC));
	if (!copy.IsOpen()) {
		(void)Fail("memfd_create");
		return copy;
	}
	char aBuffer[8192];
	std::size_t nTotal = 0;
	for (;;) {
		const ssize_t n = ReadUpTo(fd, aBuffer, sizeof aBuffer);
		if (n < 0 || WriteAll(copy.Get(), std::string_view(aBuffer,
		    static_cast<std::size_t>(n))) != 0) {
			ErrnoKeeper keep;
			copy.Close();
			return copy;
		}
		nTotal += static_cast<std::size_t>(n);
		if (nTotal > kQueueSettingsMax) {
			*pbTooLarge = true;
			copy.Close();
			return copy;
		}
		if (static_cast<std::size_t>(n) < sizeof aBuffer)
			return copy;
	}
}

} // namespace

void ReadRcname(const char *pszRcnamePath, const char *pszOwnSettings,
    QueueChoice *pChoice)
{
	pChoice->szNamed[0] = '\0';
	// The tool replaces the rcname file by a rename: a link there was
	// planted, and is not followed.
	UniqueFd fd = OpenRegularFile(pszRcnamePath, O_RDONLY | O_NOFOLLOW);
	if (!fd.IsOpen()) {
		Unusable(pChoice, errno == ENOENT ? QueueReason::kNoRcname :
		    QueueReason::kRcnameUnusable);
		return;
	}
	char szText[kPathSize];
	const ssize_t n = ReadUpTo(fd.Get(), szText, sizeof szText);
	if (n < 0) {
		Unusable(pChoice, QueueReason::kRcnameUnusable);
		return;
	}
	const std::size_t nText = static_cast<std::size_t>(n);
	// One absolute path, as a setting run writes it: anything else (text
	// starting with "-", a NUL, more than a path can hold) is not one.
	if (nText == 0 || nText == sizeof szText || szText[0] != '/' ||
	    std::memchr(szText, '\0', nText) != nullptr) {
		(void)FailWith(kCallNotAPath, EINVAL);
		Unusable(pChoice, QueueReason::kRcnameUnusable);
		return;
	}
	std::memcpy(pChoice->szNamed, szText, nText);
	pChoice->szNamed[nText] = '\0';
	pChoice->reason = std::strcmp(pChoice->szNamed, pszOwnSettings) == 0 ?
	    QueueReason::kNamesOwn : QueueReason::kNoUser;
}

void CheckNamedFile(const JobUser &user, QueueChoice *pChoice)
{
	if (user.kind == JobUser::kUnknown) {
		pChoice->reason = QueueReason::kNoUser;
		return;
	}
	// A setting run replaces the settings file by a rename, so a link at
	// its path was put there by hand: not followed.
	UniqueFd fd = OpenRegularFile(pChoice->szNamed, O_RDONLY | O_NOFOLLOW);
	if (!fd.IsOpen()) {
		Unusable(pChoice, QueueReason::kCannotOpen);
		return;
	}
	struct stat info;
	if (::fstat(fd.Get(), &info) != 0) {
		(void)Fail("fstat");
		Unusable(pChoice, QueueReason::kCannotOpen);
		return;
	}
	pChoice->bOwnerKnown = true;
	pChoice->nOwner = info.st_uid;
	if (user.kind == JobUser::kUid && info.st_uid != user.nUid) {
		pChoice->reason = QueueReason::kOtherOwner;
		return;
	}
	if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
		pChoice->reason = QueueReason::kWritable;
		return;
	}
	bool bTooLarge = false;
	pChoice->snapshot = Snapshot(fd.Get(), &bTooLarge);
	if (bTooLarge)
		pChoice->reason = QueueReason::kTooLarge;
	else if (!pChoice->snapshot.IsOpen())
		Unusable(pChoice, QueueReason::kCannotOpen);
	else
		pChoice->reason = QueueReason::kUserFile;
}

int LoadQueueSettings(const RcInfo &own, ParamInfo (&aRows)[QZ_PARAM_COUNT],
    RcInfo *pRecord, QueueChoice *pChoice)
{
	*pRecord = own;
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		aRows[nRow] = own.pParams[nRow];
		if (!IsNumberRow(nRow, &own))
			aRows[nRow].nIndex = -1;
	}
	pRecord->pParams = aRows;
	pRecord->nParamCount = QZ_PARAM_COUNT;
	pRecord->szSection[0] = '\0';
	// The store reads paths: the snapshot has one as long as it is open.
	char szPath[32];
	std::snprintf(szPath, sizeof szPath, "/proc/self/fd/%d",
	    pChoice->snapshot.Get());
	const int nStatus = LoadRcFile(szPath, pRecord);
	pChoice->snapshot.Close();
	if (nStatus != 0) {
		pChoice->reason = nStatus == ERR_RC_PRINTER ?
		    QueueReason::kNotSettings : QueueReason::kCannotOpen;
		pChoice->cause = LastFailure();
	}
	return nStatus;
}

} // namespace qz
