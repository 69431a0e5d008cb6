// Which settings file a print job reads: the rcname file, the owner and
// mode of the file it names, and a bounded snapshot of that file for the
// store.  The rule is stated in queue_settings.h.
#include "queue_settings.h"

#include "bounded_read.h"
#include "regular_file.h"
#include "setting_rows.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

void Unusable(QueueChoice *pChoice, QueueReason reason)
{
	pChoice->reason = reason;
	pChoice->cause = LastFailure();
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
	// The bytes checked are the bytes the store reads: none are read
	// again through the path.
	if (RefusePseudoFile(fd.Get()) != 0 ||
	    ReadBounded(fd.Get(), kQueueSettingsMax, &pChoice->text) != 0) {
		Unusable(pChoice, LastFailure().pszCall == kCallTooLarge ?
		    QueueReason::kTooLarge : QueueReason::kCannotOpen);
		pChoice->text.clear();
		return;
	}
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
	const DataSource source{-1, pChoice->text.data(), pChoice->text.size(),
	    pChoice->szNamed};
	const int nStatus = LoadRcSource(&source, pRecord, nullptr);
	if (nStatus != 0) {
		pChoice->reason = nStatus == ERR_RC_PRINTER ?
		    QueueReason::kNotSettings : QueueReason::kCannotOpen;
		pChoice->cause = LastFailure();
	}
	return nStatus;
}

} // namespace qz
