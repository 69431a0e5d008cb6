// Every path that belongs to one printer, built once from its checked name.
//
// A run takes the printer's name, checks it, builds this value and passes
// it down: no other code joins a printer's paths, so the tool, the admin
// command and the filter cannot disagree on where a printer's files are.
//
//   szFolder    <printers root>/<name>
//   szInf       <folder>/inf, which holds the two files
//   szFunc      <inf>/qz<name>func, the capability file
//   szRc        <inf>/qz<name>rc, the printer's own settings file
//   szBackup    <rc>.old, its second name while it is rewritten
//   szLock      <rc>.qzlock, the lock of its writers (settings_lock.h)
//   szRcname    <rcname folder>/lprng_<name>_rcname (rcname_file.h); ""
//               when it does not fit
//   users' own defaults: <defaults folder>/<name>.<uid> (own_defaults.h)
//   a user's preset: <defaults folder>/<name>.<uid>.<preset>
//   root's preset: <inf>/qz<name>.<preset>.preset (printer_preset.h)
//
// No defaults file of any printer is a preset file of another: a defaults
// file's last "."-part is its uid, all digits, a preset file's is the
// preset's name, which starts with a letter and holds no "."; so the
// printer and uid before a preset name are read one way only (the uid is
// the last "."-part before it).  The names a rewrite of a defaults file
// adds (".qztmp", ".qzlock") are no preset's name (preset_name.h).  Root's
// presets share the folder of the printer's files with names that go on
// from "qz<name>" with "rc" or "func"; a preset's goes on with ".".
//   instance and completion: <folder given>/qzprintconf_<name>
//
// The value holds no pointer into anything else: it can be copied, and it
// allocates nothing (a setting run of the tool allocates nothing).
#ifndef QZ_PRINTER_PLACE_H
#define QZ_PRINTER_PLACE_H

#include "printer_paths.h"
#include "qzfiletool.h"
#include "settings_lock.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace qz {

// What ends the name of root's preset file.
inline constexpr std::string_view kPresetSuffix = ".preset";

struct PrinterPlace {
	// Every path empty.  Only the first byte of each is set: filling 33 KiB
	// would cost a usage run a tenth of its instructions.
	PrinterPlace()
	{
		szName[0] = szFolder[0] = szInf[0] = szFunc[0] = szRc[0] =
		    szBackup[0] = szLock[0] = szRcname[0] = '\0';
	}

	char szName[QZ_NAME_SIZE];
	char szFolder[kPathSize];
	char szInf[kPathSize];
	char szFunc[kPathSize];
	char szRc[kPathSize];
	char szBackup[kPathSize + sizeof kBackupSuffix];
	char szLock[kPathSize + sizeof kLockSuffix];
	char szRcname[kPathSize];

	// The user nUid's own defaults file for this printer; false when it
	// does not fit.
	// With a preset's name (checked: preset_name.h), that user's preset
	// of that name.
	bool DefaultsFile(uid_t nUid, char (&szPath)[kPathSize],
	    std::string_view preset = {}) const;

	// Root's preset of that name (checked: preset_name.h) for this
	// printer; false when it does not fit.
	bool PresetFile(std::string_view preset, char (&szPath)[kPathSize]) const;

	// "qz<name>.": what the names of root's presets start with in the
	// folder of the printer's files; kPresetSuffix ends them.
	std::string PresetPrefix() const;

	// The printer's name among its users' files in the defaults folder:
	// "<name>." comes before each uid.
	std::string DefaultsPrefix() const;

	// "<folder>/qzprintconf_<name>": the printer's instance, or its
	// completion link, in the folder given.
	std::string InstanceIn(std::string_view folder) const;
};

// Builds the places of printer `name` into *pPlace.  Returns 0, or
// ENAMETOOLONG (nothing said) when the name is longer than a section name
// holds or a path does not fit.  The name is taken as it is: the caller
// has checked it (IsValidPrinterName() for names a user typed).
int PlacePrinter(std::string_view name, PrinterPlace *pPlace);

} // namespace qz

#endif
