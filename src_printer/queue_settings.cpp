// The job rule stated in queue_settings.h: the rcname file, then the owner,
// mode, file system and section of the file it names, each checked on the
// one descriptor that is read.
#include "queue_settings.h"

#include "bounded_read.h"
#include "regular_file.h"
#include "setting_rows.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>

namespace qz {
namespace {

// Settles the choice for a reason with the cause just recorded.
void Unusable(QueueChoice *pChoice, QueueReason reason)
{
	pChoice->reason = reason;
	pChoice->cause = LastFailure();
}

// Reads the rcname file.  Returns true when it names another file than
// the printer's own (in szNamed); otherwise the choice is settled.
bool ReadRcname(const char *pszRcnamePath, QueueChoice *pChoice)
{
	// The tool replaces the rcname file by a rename: a link there was
	// planted, and is not followed.
	UniqueFd fd = OpenRegularFile(pszRcnamePath, O_RDONLY | O_NOFOLLOW);
	if (!fd.IsOpen()) {
		Unusable(pChoice, errno == ENOENT ? QueueReason::kNoRcname :
		    QueueReason::kRcnameUnusable);
		return false;
	}
	char szText[kPathSize];
	const ssize_t n = ReadUpTo(fd.Get(), szText, sizeof szText);
	if (n < 0) {
		Unusable(pChoice, QueueReason::kRcnameUnusable);
		return false;
	}
	const std::size_t nText = static_cast<std::size_t>(n);
	// One absolute path, as a setting run writes it: anything else (text
	// starting with "-", a NUL, more than a path can hold) is not one.
	if (nText == 0 || nText == sizeof szText || szText[0] != '/' ||
	    std::memchr(szText, '\0', nText) != nullptr) {
		(void)FailWith(kCallNotAPath, EINVAL);
		Unusable(pChoice, QueueReason::kRcnameUnusable);
		return false;
	}
	std::memcpy(pChoice->szNamed, szText, nText);
	pChoice->szNamed[nText] = '\0';
	if (std::strcmp(pChoice->szNamed, pChoice->szOwn) != 0)
		return true;
	pChoice->reason = QueueReason::kNamesOwn;
	return false;
}

// Opens the named file once and judges it, for the jobs of nUid when
// bForUid and otherwise for its owner's, on that descriptor.
// Returns it when the job may read it; otherwise the choice is settled.
UniqueFd OpenNamedFile(bool bForUid, uid_t nUid, FilterUser *pReader,
    QueueChoice *pChoice)
{
	// A setting run replaces the settings file by a rename, so a link at
	// its path was put there by hand: not followed.
	UniqueFd fd = OpenUserFile(pChoice->szNamed, O_RDONLY | O_NOFOLLOW);
	struct stat info;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0) {
		if (fd.IsOpen())
			(void)Fail("fstat");
		Unusable(pChoice, QueueReason::kCannotOpen);
		return UniqueFd();
	}
	// The printer's own file by another spelling is still its own.
	struct stat own;
	if (::stat(pChoice->szOwn, &own) == 0 && own.st_dev == info.st_dev &&
	    own.st_ino == info.st_ino) {
		pChoice->reason = QueueReason::kNamesOwn;
		return UniqueFd();
	}
	pChoice->bOwnerKnown = true;
	pChoice->nOwner = info.st_uid;
	if (bForUid && info.st_uid != nUid) {
		pChoice->reason = QueueReason::kOtherOwner;
	} else if (!bForUid && ::getpwuid(info.st_uid) == nullptr) {
		// Its owner is no user: no job is ever that user's.
		pChoice->bNoSuchUser = true;
		pChoice->reason = QueueReason::kNoUser;
	} else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
		pChoice->reason = QueueReason::kWritable;
	} else if (pReader != nullptr &&
	    !pReader->MayRead(fd.Get(), pChoice->szNamed, info)) {
		Unusable(pChoice, QueueReason::kCannotOpen);
	} else {
		return fd;
	}
	return UniqueFd();
}

// Reads the judged file through the store over a copy of the printer's
// record; settles the choice.
void ReadNamedFile(const RcInfo &own, int fd, QueueChoice *pChoice)
{
	std::string text;
	if (ReadBounded(fd, kQueueSettingsMax, &text) != 0) {
		Unusable(pChoice, LastFailure().pszCall == kCallTooLarge ?
		    QueueReason::kTooLarge : QueueReason::kCannotOpen);
		return;
	}
	RcInfo &record = pChoice->record;
	record = own;
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		pChoice->aRows[nRow] = own.pParams[nRow];
		if (!IsNumberRow(nRow, &own))
			pChoice->aRows[nRow].nIndex = -1;
	}
	record.pParams = pChoice->aRows;
	record.nParamCount = QZ_PARAM_COUNT;
	record.szSection[0] = '\0';
	const DataSource source{-1, text.data(), text.size(), pChoice->szNamed};
	const int nStatus = LoadRcSource(&source, &record, nullptr);
	std::memcpy(pChoice->szSection, record.szSection, QZ_NAME_SIZE);
	if (nStatus != 0)
		Unusable(pChoice, nStatus == ERR_RC_PRINTER ?
		    QueueReason::kNotSettings : QueueReason::kCannotOpen);
	else if (std::strcmp(record.szSection, own.szPrinter) != 0)
		pChoice->reason = QueueReason::kOtherPrinter;
	else
		pChoice->reason = QueueReason::kUserFile;
}

} // namespace

void ChooseQueueSettings(const PrinterPlace &place, const RcInfo &own,
    const JobUser &user, QueueChoice *pChoice, FilterUser *pReader)
{
	std::memcpy(pChoice->szOwn, place.szRc, sizeof pChoice->szOwn);
	if (place.szRcname[0] == '\0') {
		(void)FailWith("open", ENAMETOOLONG);
		Unusable(pChoice, QueueReason::kRcnameUnusable);
		return;
	}
	if (!ReadRcname(place.szRcname, pChoice))
		return;
	uid_t nUid = user.nUid;
	if (user.kind == JobUser::kNamed) {
		const struct passwd *pUser = ::getpwnam(user.pszName);
		pChoice->bNoSuchUser = pUser == nullptr;
		if (pUser != nullptr)
			nUid = pUser->pw_uid;
	}
	if (user.kind == JobUser::kUnknown || pChoice->bNoSuchUser) {
		pChoice->reason = QueueReason::kNoUser;
		return;
	}
	const UniqueFd fd = OpenNamedFile(user.kind != JobUser::kFileOwner, nUid,
	    pReader, pChoice);
	if (fd.IsOpen())
		ReadNamedFile(own, fd.Get(), pChoice);
}

} // namespace qz
