// Every user's own defaults for a printer: the options that user chose for
// their own jobs, and nothing else.  A job whose user is that user prints
// them over what the rcname file's rule and the printer's settings give;
// a job of any other user name does not read them.  The user name is what
// the print client sends, so they are preferences, not secrets: anyone can
// read them, and print with them.
//
// Each lives in one file, "<defaults folder>/<printer>.<uid>", a settings
// file ("[printer]" and KEY=VALUE lines) that holds only the chosen keys,
// and a comment line "# user: <name>" that records whose it is: a uid that
// a later user was given does not bring them the defaults of the one
// before (files written without the line are read as their uid's).  An
// empty file is no defaults.  The folder is root's, sticky and writable by
// everyone, listable only by root (1733): a user can make and replace their
// own files there, nobody can remove or replace another's, and nobody but
// root can see whose are there.  Anyone can still create a file under
// someone else's name, so a file counts as that user's only when, checked
// on the one descriptor that is read:
//   - it is a regular, stored file (no link followed, not one of the
//     kernel's own file systems);
//   - its owner is the uid its name gives, and it has no other name;
//   - nobody but its owner can write it;
//   - its section names this printer, and its user line, if any, the
//     uid's user;
//   - lpd's filter user can read it (filter_user.h), when a preview asks.
// A file that fails any check is never read.  One that is not its user's
// at all (another owner, a link, another name) was put there by someone
// else: a takeover, which the user's commands and "show" name, and root's
// "access" clears, giving the name back to its user as an empty file of
// theirs that nobody else can remove.
#ifndef QZ_OWN_DEFAULTS_H
#define QZ_OWN_DEFAULTS_H

#include "failure.h"
#include "filter_user.h"
#include "printer_place.h"
#include "qzfiletool.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace qz {

// What the name of a rewrite's temporary file adds to the file's
// (own_defaults_update.h).
inline constexpr char kDefaultsTempSuffix[] = ".qztmp";

// A defaults file holds at most the 22 rows; anything this large is not
// one.
constexpr std::size_t kOwnDefaultsMax = 64 * 1024;

enum class DefaultsState {
	kNone,          // no file: the user has no defaults
	kRead,          // the user's own: abSet tells which keys it holds
	kCannotOpen,    // not a regular, stored file, or unreadable (cause)
	kOtherOwner,    // owned by nOwner, not by the user its name gives
	kOtherNames,    // a file with more than one name
	kWritable,      // others than its owner can write it
	kTooLarge,      // larger than kOwnDefaultsMax
	kNotSettings,   // the store does not read it as a settings file
	kOtherPrinter,  // its section (szSection) names another printer
	kOtherUser,     // it records another user (writer) than the uid's
	kFilterCannot,  // the print filter's user cannot read it
};

struct OwnDefaults {
	OwnDefaults() = default;
	OwnDefaults(const OwnDefaults &) = delete;  // record points into aRows
	OwnDefaults &operator=(const OwnDefaults &) = delete;

	DefaultsState state = DefaultsState::kNone;
	char szPath[kPathSize] = "";
	uid_t nOwner = 0;                   // kOtherOwner
	char szSection[QZ_NAME_SIZE] = "";  // kOtherPrinter
	std::string writer;                 // kOtherUser
	Failure cause;                      // kCannotOpen
	// The file's values over a copy of the printer's record; a row counts
	// only where abSet says the file gives it.
	bool abSet[QZ_PARAM_COUNT] = {};
	ParamInfo aRows[QZ_PARAM_COUNT];
	RcInfo record{};

	bool IsRead() const { return state == DefaultsState::kRead; }
	// Someone else put a file under this user's name.
	bool IsTakeover() const;
	// Makes the record a copy of `own` that sets nothing (what a user
	// without a file starts from).
	void StartFrom(const RcInfo &own);
};

// Reads the defaults of the user nUid for the printer at `place`, whose
// record `own` holds (name taken, capability file and own settings
// loaded).  With
// pReader, a file that user cannot read counts as kFilterCannot.  Sets
// szPath even when there is no file; on kNone the record is StartFrom().
// With pReport, the store's report of the file, and with pText its bytes,
// when it was read.  With a preset's name (checked: preset_name.h), the
// user's preset of that name instead ("<printer>.<uid>.<preset>" beside
// the defaults file), read with every check above.
void ReadOwnDefaults(const PrinterPlace &place, const RcInfo &own, uid_t nUid,
    FilterUser *pReader, OwnDefaults *pDefaults,
    FileReport *pReport = nullptr, std::string *pText = nullptr,
    std::string_view preset = {});

// The checks after the open, on its descriptor: the file's size, the
// store's reading of exactly the bytes read, its section (`own`'s
// printer) and its user line (nUid's user, when it has one); the state
// they give, and on kRead the keys set.  For files that are judged for
// their owner and mode otherwise (root's presets, printer_preset.h).
void ReadDefaultsText(const RcInfo &own, int fd, uid_t nUid,
    OwnDefaults *pDefaults, FileReport *pReport, std::string *pText);

// The text of a defaults file holding the rows abSet names, in table
// order, under the section of `own`'s printer, recording `user` as its
// user ("": no user line).
std::string FormatOwnDefaults(const OwnDefaults &defaults,
    const char *pszPrinter, const std::string &user);

// The name of nUid's user as this host has it now; false when it has none.
bool CurrentUserName(uid_t nUid, std::string *pName);

// The user a defaults file's text records; "" when it records none.
std::string_view RecordedUser(std::string_view text);

// The user the defaults file at pszPath records, read without following a
// link; "" when it records none or cannot be read.
std::string ReadRecordedUser(const char *pszPath);

} // namespace qz

#endif
