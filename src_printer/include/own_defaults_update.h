// A user's own defaults file (own_defaults.h) as an options change takes
// it (options_change.h), written by the layer that reads it: under the
// lock that is the file itself (self_lock.h), replaced whole by a rename in
// the defaults folder, owned by its user and readable by the print filter,
// writable by nobody else, recording its user's name, and removed when it
// is left holding nothing.
//
// The rewrite's temporary file is "<file>.qztmp", a name the user's next
// run finds without listing the folder (which only root may list): what a
// killed run left there, that user's own, goes under the lock before it is
// made again.  When someone else holds that name, the temporary gets a
// name of its own ("<file>.qztmp.XXXXXX"), so nobody holds a user up
// there either.
#ifndef QZ_OWN_DEFAULTS_UPDATE_H
#define QZ_OWN_DEFAULTS_UPDATE_H

#include "file_access.h"
#include "options_change.h"
#include "own_defaults.h"
#include "printer_place.h"
#include "self_lock.h"

#include <string>
#include <sys/types.h>

namespace qz {

// Whose defaults: the user's name and ids; and which of their files, the
// own defaults or a preset (the same checks, the same writing).
struct DefaultsOwner {
	std::string name;
	uid_t nUid = 0;
	gid_t nGid = 0;
	std::string preset;  // "": the own defaults; else a checked preset name
};

class OwnDefaultsUpdate : public OptionsFile {
public:
	// For the printer at `place`, whose record `own` holds (loaded); the
	// defaults read into *pDefaults, which the caller may look at after.
	OwnDefaultsUpdate(const PrinterPlace &place, const RcInfo &own,
	    DefaultsOwner owner, OwnDefaults *pDefaults);

	// The file's text as read ("" when there was none), and as a rewrite
	// puts it in place ("" when it goes).
	const std::string &Text() const { return text_; }
	std::string Formatted() const;

	const RcInfo &Caps() const override { return own_; }
	// A defaults file that is someone else's, or one of the user's own not
	// read unless all of it is cleared, is kBlocked.
	int Open(const ChangeAsked &asked, ChangeResult *pResult) override;
	bool IsUnread() const override;
	const RcInfo *Read() const override;
	std::string Value(int nRow) const override;
	void Repair(int nRow, FileDrift *pDrift) override;
	void Apply(int nRow, const std::string &value) override;
	void Clear(int nRow) override;
	int Write(ChangeResult *pResult) override;

private:
	bool AnySet() const;
	void RemoveLeftover() const;
	int Replace(const FileAccess &access, Failure *pUnsynced);

	const PrinterPlace &place_;
	const RcInfo &own_;
	DefaultsOwner owner_;
	SelfLock lock_;
	std::string user_;  // the name the file records: the uid's, now
	OwnDefaults &defaults_;
	std::string text_;
};

} // namespace qz

#endif
