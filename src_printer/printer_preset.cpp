// Reading root's presets of a printer (printer_preset.h).
#include "printer_preset.h"

#include "preset_name.h"
#include "regular_file.h"
#include "unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace qz {
namespace {

// Whether the file's owner may write the folder of the printer's files
// (`inf`), and nobody else the file.
DefaultsState Judge(const struct stat &file, const struct stat &inf)
{
	const bool bGroupFolder = (inf.st_mode & S_IWGRP) != 0;
	const bool bFolderGroup = bGroupFolder && file.st_gid == inf.st_gid;
	if (file.st_uid != 0 && file.st_uid != inf.st_uid && !bFolderGroup)
		return DefaultsState::kOtherOwner;
	if (file.st_nlink != 1)
		return DefaultsState::kOtherNames;
	if ((file.st_mode & S_IWOTH) != 0 ||
	    ((file.st_mode & S_IWGRP) != 0 && !bFolderGroup))
		return DefaultsState::kWritable;
	return DefaultsState::kRead;
}

} // namespace

void ReadPrinterPreset(const PrinterPlace &place, const RcInfo &own,
    std::string_view preset, FilterUser *pReader, OwnDefaults *pPreset,
    FileReport *pReport, std::string *pText)
{
	pPreset->StartFrom(own);
	pPreset->state = DefaultsState::kNone;
	if (!place.PresetFile(preset, pPreset->szPath)) {
		(void)FailWith("open", ENAMETOOLONG);
		pPreset->cause = LastFailure();
		pPreset->state = DefaultsState::kCannotOpen;
		return;
	}
	const UniqueFd fd = OpenRegularFile(pPreset->szPath, O_RDONLY |
	    O_NOFOLLOW);
	struct stat file, inf;
	if (!fd.IsOpen() && errno == ENOENT && LastFailure().pszCall !=
	    kCallNoProc)
		return;
	if (!fd.IsOpen() || ::fstat(fd.Get(), &file) != 0 ||
	    ::stat(place.szInf, &inf) != 0) {
		if (fd.IsOpen())
			(void)Fail("fstat");
		pPreset->cause = LastFailure();
		pPreset->state = DefaultsState::kCannotOpen;
		return;
	}
	pPreset->nOwner = file.st_uid;
	pPreset->state = Judge(file, inf);
	if (pPreset->state == DefaultsState::kRead && file.st_size == 0)
		pPreset->state = DefaultsState::kNone;
	if (pPreset->state != DefaultsState::kRead)
		return;
	if (pReader != nullptr && !pReader->MayRead(fd.Get(), pPreset->szPath,
	    file)) {
		pPreset->cause = LastFailure();
		pPreset->state = DefaultsState::kFilterCannot;
		return;
	}
	ReadDefaultsText(own, fd.Get(), file.st_uid, pPreset, pReport, pText);
}

int ListPrinterPresets(const PrinterPlace &place,
    std::vector<std::string> *pNames)
{
	DIR *pFolder = ::opendir(place.szInf);
	if (pFolder == nullptr)
		return Fail("opendir");
	const std::string prefix = place.PresetPrefix();
	while (const struct dirent *pEntry = ::readdir(pFolder)) {
		const std::string_view name = pEntry->d_name;
		if (name.size() <= prefix.size() + kPresetSuffix.size() ||
		    name.compare(0, prefix.size(), prefix) != 0 ||
		    name.substr(name.size() - kPresetSuffix.size()) != kPresetSuffix)
			continue;
		const std::string_view preset = name.substr(prefix.size(),
		    name.size() - prefix.size() - kPresetSuffix.size());
		if (IsValidPresetName(preset))
			pNames->emplace_back(preset);
	}
	::closedir(pFolder);
	std::sort(pNames->begin(), pNames->end());
	return 0;
}

} // namespace qz
