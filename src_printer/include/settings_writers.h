// Who may change a settings file, for the words that tell a refused user.
//
// Root may, and so may the file's owner; its group may when the file lets
// its group write, as the settings lock lets that group in (settings_lock.h)
// and as "qzprintconf-admin add --group" installs a printer.  The lock file
// is made in the file's folder, so the owner and the group count only
// where the folder lets them write too.  Everyone else keeps defaults of
// their own.
#ifndef QZ_SETTINGS_WRITERS_H
#define QZ_SETTINGS_WRITERS_H

#include <string>

namespace qz {

struct SettingsWriters {
	std::string owner;  // the owner's name when not root, else empty
	std::string group;  // the group's name when it may write, else empty
};

// Who may change the settings file pszPath, from the file as it is opened
// (a link followed only as OpenDataFile() follows it).  Names are those of
// /etc/passwd and /etc/group; an id they lack is given as its number.  Returns false when the file cannot be
// opened: nobody but root is named then.
bool FindSettingsWriters(const char *pszPath, SettingsWriters *pWriters);

} // namespace qz

#endif
