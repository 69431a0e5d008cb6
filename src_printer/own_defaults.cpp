// Reading a user's own defaults file (own_defaults.h): one open, every
// check on that descriptor, and the store reading exactly the bytes read.
#include "own_defaults.h"

#include "bounded_read.h"
#include "regular_file.h"
#include "setting_rows.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace qz {
namespace {

void Settle(OwnDefaults *pDefaults, DefaultsState state)
{
	pDefaults->state = state;
	pDefaults->cause = LastFailure();
}

// Judges the open file; true when it is the user's own to read.
bool Judge(int fd, uid_t nUid, FilterUser *pReader, OwnDefaults *pDefaults)
{
	struct stat info;
	if (::fstat(fd, &info) != 0) {
		(void)Fail("fstat");
		Settle(pDefaults, DefaultsState::kCannotOpen);
		return false;
	}
	if (info.st_uid != nUid) {
		pDefaults->nOwner = info.st_uid;
		pDefaults->state = DefaultsState::kOtherOwner;
	} else if (info.st_nlink != 1) {
		pDefaults->state = DefaultsState::kOtherNames;
	} else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
		pDefaults->state = DefaultsState::kWritable;
	} else if (pReader != nullptr &&
	    !pReader->MayRead(fd, pDefaults->szPath, info)) {
		Settle(pDefaults, DefaultsState::kFilterCannot);
	} else {
		return true;
	}
	return false;
}

void ReadJudged(const RcInfo &own, int fd, OwnDefaults *pDefaults,
    FileReport *pReport, std::string *pText)
{
	std::string local;
	std::string &text = pText != nullptr ? *pText : local;
	if (ReadBounded(fd, kOwnDefaultsMax, &text) != 0) {
		Settle(pDefaults, LastFailure().pszCall == kCallTooLarge ?
		    DefaultsState::kTooLarge : DefaultsState::kCannotOpen);
		return;
	}
	FileReport none{};
	FileReport &report = pReport != nullptr ? *pReport : none;
	const DataSource source{-1, text.data(), text.size(), pDefaults->szPath};
	const int nStatus = LoadRcSource(&source, &pDefaults->record, &report);
	std::memcpy(pDefaults->szSection, pDefaults->record.szSection,
	    QZ_NAME_SIZE);
	if (nStatus != 0) {
		Settle(pDefaults, nStatus == ERR_RC_PRINTER ?
		    DefaultsState::kNotSettings : DefaultsState::kCannotOpen);
	} else if (std::strcmp(pDefaults->szSection, own.szPrinter) != 0) {
		pDefaults->state = DefaultsState::kOtherPrinter;
	} else {
		for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow)
			pDefaults->abSet[nRow] = report.anRowLine[nRow] != 0;
		pDefaults->state = DefaultsState::kRead;
	}
}

} // namespace

bool OwnDefaults::IsTakeover() const
{
	return state == DefaultsState::kOtherOwner ||
	    state == DefaultsState::kOtherNames ||
	    (state == DefaultsState::kCannotOpen &&
		(cause.nErrno == ELOOP || cause.pszCall == kCallTypeCheck));
}

void OwnDefaults::StartFrom(const RcInfo &own)
{
	record = own;
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		aRows[nRow] = own.pParams[nRow];
		abSet[nRow] = false;
	}
	record.pParams = aRows;
	record.nParamCount = QZ_PARAM_COUNT;
	record.szSection[0] = '\0';
}

void ReadOwnDefaults(const PrinterPlace &place, const RcInfo &own, uid_t nUid,
    FilterUser *pReader, OwnDefaults *pDefaults, FileReport *pReport,
    std::string *pText)
{
	pDefaults->StartFrom(own);
	pDefaults->state = DefaultsState::kNone;
	if (!place.DefaultsFile(nUid, pDefaults->szPath)) {
		(void)FailWith("open", ENAMETOOLONG);
		Settle(pDefaults, DefaultsState::kCannotOpen);
		return;
	}
	// The user replaces the file by a rename: a link there was planted.
	const UniqueFd fd = OpenUserFile(pDefaults->szPath, O_RDONLY |
	    O_NOFOLLOW);
	if (!fd.IsOpen()) {
		// Without /proc a file there cannot be checked: it is not read,
		// but it is not absent either (a rewrite would lose its keys).
		if (errno != ENOENT || LastFailure().pszCall == kCallNoProc)
			Settle(pDefaults, DefaultsState::kCannotOpen);
		return;
	}
	if (Judge(fd.Get(), nUid, pReader, pDefaults))
		ReadJudged(own, fd.Get(), pDefaults, pReport, pText);
}

std::string FormatOwnDefaults(const OwnDefaults &defaults,
    const char *pszPrinter)
{
	std::string text = std::string("[") + pszPrinter + "]\n";
	char szLine[QZ_VALUE_SIZE + 64];
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (defaults.abSet[nRow] && WriteParamLine(szLine,
		    static_cast<int>(sizeof szLine), nRow, &defaults.record) > 0)
			text += szLine;
	}
	return text;
}

} // namespace qz
