// The files a printer's setting runs make beside its settings file, and
// leave when a run is killed: the backup, the lock and temporary files.
// "remove --purge" takes them away with the printer; "access" takes away
// those of users who may no longer change the printer.
#ifndef QZ_PRINTER_LEFTOVERS_H
#define QZ_PRINTER_LEFTOVERS_H

#include <string_view>

namespace qz {

// Whether folder entry `entry` is such a file of the settings file named
// rcName: "<rcName>.old", "<rcName>.qzlock", or "<rcName>.qztmp." followed
// by exactly six letters or digits.
bool IsPrinterLeftover(std::string_view entry, std::string_view rcName);

// Whether folder entry `entry` is a temporary file of the file named
// fileName: "<fileName>.qztmp." followed by exactly six letters or digits
// (what a killed rewrite of it leaves).
bool IsTemporaryOf(std::string_view entry, std::string_view fileName);

// Whether folder entry `entry` is root's preset of a printer whose preset
// names start with `prefix` (PrinterPlace::PresetPrefix(): the file
// "<prefix><preset>.preset", printer_place.h), or a temporary of one
// (*pbTemporary then true).
bool IsPresetEntry(std::string_view entry, std::string_view prefix,
    bool *pbTemporary);

} // namespace qz

#endif
