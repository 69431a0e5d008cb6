// The user lpd runs print filters as, and whether that user can read a
// file.  A job reads only what its filter can open, so every preview
// ("show", "job", "defaults"), whoever runs it, judges the files a job
// would read as that user: root can read a file in a home that is closed
// to everyone else, and must not say a job reads it.
//
// The user is the one LPRng's lpd configuration names ("user=NAME"), with
// the group it names ("group=NAME"), else "daemon"; an administrator may
// name another.  It is looked up only when a file has to be judged.
#ifndef QZ_FILTER_USER_H
#define QZ_FILTER_USER_H

#include "failure.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace qz {

class FilterUser {
public:
	// pszName: the user to judge as; null or "": the configured one.
	explicit FilterUser(const char *pszName = nullptr);

	// Whether that user can reach pszPath's folders and read the file open
	// on fd, which `file` describes (fstat() of it), by the
	// permission bits and access ACLs.  True at once when this process
	// runs as that user, or when there is no such user: its own open
	// already judged.  False, with kCallFilterUser and EACCES recorded,
	// when not.
	bool MayRead(int fd, const char *pszPath, const struct stat &file);

	// Whether that user can reach folder pszPath, which `folder` describes
	// (stat() of it), and list, make and remove files in it, as lpd must
	// in a queue's spool folder.  True when there is no such user: nothing
	// to judge as (Unknown() says so).
	bool MayUseFolder(const char *pszPath, const struct stat &folder);

	// This process runs as that user: lpd's filter itself, whose own
	// refused open is that user's.
	bool IsThisProcess();

	// The user's name, once looked up (for messages).
	const std::string &Name();

	// A user was looked up, and this host has none of that name: files
	// were judged as this process opens them.
	bool Unknown() const { return bResolved_ && !bExists_; }

private:
	void Resolve();
	bool MayReach(const char *pszPath) const;
	bool Allows(int fd, const char *pszPath, const struct stat &info,
	    unsigned nWant) const;

	std::string name_;
	bool bResolved_ = false;
	bool bExists_ = false;
	uid_t nUid_ = 0;
	gid_t nGid_ = 0;       // the user's own group
	gid_t nGroupGid_ = 0;  // the group the configuration names
	bool bGroup_ = false;
};

} // namespace qz

#endif
