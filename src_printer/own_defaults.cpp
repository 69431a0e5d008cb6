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
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace qz {
namespace {

// The line that records whose defaults a file holds.
constexpr std::string_view kUserLine = "# user: ";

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
	} else if (info.st_size == 0) {
		// What root gives back after a takeover, and what a run that
		// locks a user's first file makes: no defaults.
		pDefaults->state = DefaultsState::kNone;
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

// Whether a file that records `recorded` as its user is nUid's: files
// without the line are.
bool IsUsersOwn(std::string_view recorded, uid_t nUid, OwnDefaults *pDefaults)
{
	std::string name;
	if (recorded.empty() || (CurrentUserName(nUid, &name) &&
	    recorded == name))
		return true;
	pDefaults->writer = std::string(recorded);
	return false;
}

} // namespace

void ReadDefaultsText(const RcInfo &own, int fd, uid_t nUid,
    OwnDefaults *pDefaults, FileReport *pReport, std::string *pText)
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
	} else if (!IsUsersOwn(RecordedUser(text), nUid, pDefaults)) {
		pDefaults->state = DefaultsState::kOtherUser;
	} else {
		for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow)
			pDefaults->abSet[nRow] = report.anRowLine[nRow] != 0;
		pDefaults->state = DefaultsState::kRead;
	}
}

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
    std::string *pText, std::string_view preset)
{
	pDefaults->StartFrom(own);
	pDefaults->state = DefaultsState::kNone;
	if (!place.DefaultsFile(nUid, pDefaults->szPath, preset)) {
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
		ReadDefaultsText(own, fd.Get(), nUid, pDefaults, pReport, pText);
}

std::string FormatOwnDefaults(const OwnDefaults &defaults,
    const char *pszPrinter, const std::string &user)
{
	std::string text = std::string("[") + pszPrinter + "]\n";
	if (!user.empty())
		text += std::string(kUserLine) + user + "\n";
	char szLine[QZ_VALUE_SIZE + 64];
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (defaults.abSet[nRow] && WriteParamLine(szLine,
		    static_cast<int>(sizeof szLine), nRow, &defaults.record) > 0)
			text += szLine;
	}
	return text;
}

bool CurrentUserName(uid_t nUid, std::string *pName)
{
	long nSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
	std::vector<char> buffer(nSize > 0 ? static_cast<std::size_t>(nSize) :
	    1024);
	struct passwd entry;
	struct passwd *pFound = nullptr;
	int nError;
	while ((nError = ::getpwuid_r(nUid, &entry, buffer.data(), buffer.size(),
	    &pFound)) == ERANGE && buffer.size() < 1024 * 1024)
		buffer.resize(buffer.size() * 2);
	if (nError != 0 || pFound == nullptr)
		return false;
	*pName = pFound->pw_name;
	return true;
}

std::string_view RecordedUser(std::string_view text)
{
	std::size_t nAt = 0;
	while (nAt < text.size()) {
		std::size_t nEnd = text.find('\n', nAt);
		if (nEnd == std::string_view::npos)
			nEnd = text.size();
		std::string_view line = text.substr(nAt, nEnd - nAt);
		if (!line.empty() && line.back() == '\r')
			line.remove_suffix(1);
		if (line.size() > kUserLine.size() &&
		    line.substr(0, kUserLine.size()) == kUserLine)
			return line.substr(kUserLine.size());
		nAt = nEnd + 1;
	}
	return {};
}

std::string ReadRecordedUser(const char *pszPath)
{
	const UniqueFd fd = OpenUserFile(pszPath, O_RDONLY | O_NOFOLLOW);
	std::string text;
	if (!fd.IsOpen() || ReadBounded(fd.Get(), kOwnDefaultsMax, &text) != 0)
		return "";
	return std::string(RecordedUser(text));
}

} // namespace qz
