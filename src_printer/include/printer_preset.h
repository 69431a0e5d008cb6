// Root's presets of a printer: named sets of options that any job of the
// printer may pick ("preset=NAME" among its options, job_layers.h), kept
// beside the printer's settings file as "<inf>/qz<printer>.<preset>.preset"
// (printer_place.h), a settings file ("[printer]" and KEY=VALUE lines)
// that holds only the keys the preset sets.  Whoever may change the
// printer may change them ("set PRINTER/PRESET"), and they are written as
// the settings file is: all or nothing, under its lock, with its owner,
// group and mode.
//
// A preset file is read as one of the printer's files is only when,
// checked on the one descriptor read:
//   - it is a regular file with one name, no link followed;
//   - its owner is root, the owner of the folder of the printer's files,
//     or, where that folder's group may write it, the file's group is that
//     group (only a member, or root, can give a file that group);
//   - nobody else can write it: not everyone, and its group only when the
//     group is the folder's;
//   - its size, its section (this printer) as a user's defaults file's
//     (own_defaults.h);
//   - lpd's filter user can read it, when a preview asks.
// The state, the record and which keys it sets are an OwnDefaults, so the
// job's layers and the reports take both kinds of files alike.
#ifndef QZ_PRINTER_PRESET_H
#define QZ_PRINTER_PRESET_H

#include "filter_user.h"
#include "own_defaults.h"
#include "printer_place.h"
#include "qzfiletool.h"

#include <string>
#include <string_view>
#include <vector>

namespace qz {

// Reads root's preset `preset` (a checked name) of the printer at `place`,
// whose record `own` holds, as ReadOwnDefaults() reads a user's file.
void ReadPrinterPreset(const PrinterPlace &place, const RcInfo &own,
    std::string_view preset, FilterUser *pReader, OwnDefaults *pPreset,
    FileReport *pReport = nullptr, std::string *pText = nullptr);

// The names of root's presets of the printer, sorted; names that are no
// preset's (preset_name.h) are left out.  Returns 0, or -1 with the
// failure recorded when the folder cannot be read.
int ListPrinterPresets(const PrinterPlace &place,
    std::vector<std::string> *pNames);

} // namespace qz

#endif
