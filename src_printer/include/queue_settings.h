// Which settings file a print job reads.
//
// The rcname file names the settings file of the latest setting run, and
// any local user can write it: so what it names says nothing about whose
// choice that file is.  Only the named file's owner does.  The rule:
//
//   - a job reads the named file when it is the printer's own settings
//     file (root's choice for everyone is that file);
//   - a job of a known user reads it when it is a regular file owned by
//     that user that nobody else can write (no group or other write bit,
//     which also covers write access granted by an ACL);
//   - every other job reads the printer's own settings file.
//
// So a user's "-rcfile" choice reaches that user's jobs and nobody else's.
//
// Every read here is bounded by what is read, never by the size a file
// reports (a file of the /proc kind reports 0 and may not end), and never
// blocks.  A file that is used is read once, bounded, into a private copy
// which the store then reads: what the store sees is exactly what was
// checked, whatever happens to the file afterwards.
//
// The steps: ReadRcname(), then, only when it names another file,
// CheckNamedFile() for the job's user, then LoadQueueSettings().
#ifndef QZ_QUEUE_SETTINGS_H
#define QZ_QUEUE_SETTINGS_H

#include "failure.h"
#include "printer_paths.h"
#include "qzfiletool.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace qz {

// A settings file the tool writes is about 400 bytes; comments may add
// some.  Anything larger is not one.
constexpr std::size_t kQueueSettingsMax = 64 * 1024;

// The failure recorded for an rcname file that does not hold one absolute
// path (failure.h).
inline constexpr const char kCallNotAPath[] = "read (not one absolute path)";

// Why a job reads the file it reads.
enum class QueueReason {
	kNoRcname,        // no rcname file
	kRcnameUnusable,  // not a regular file, a link, unreadable, or not one
	                  // absolute path
	kNamesOwn,        // it names the printer's own settings file
	kNoUser,          // it names another file; the job's user is not known
	kCannotOpen,      // the named file cannot be opened as a regular file
	kOtherOwner,      // the named file belongs to another user
	kWritable,        // others than its owner can write the named file
	kTooLarge,        // the named file is larger than kQueueSettingsMax
	kNotSettings,     // the store does not read it as a settings file
	kUserFile,        // the job user's own file: the job reads it
};

// Whose job asks.
struct JobUser {
	enum Kind {
		kUnknown,    // a job whose user is not known
		kUid,        // a job of user nUid
		kFileOwner,  // a job of whoever owns the named file (what "show"
		             // states)
	};
	Kind kind = kUnknown;
	uid_t nUid = 0;
};

struct QueueChoice {
	QueueReason reason = QueueReason::kNoRcname;
	char szNamed[kPathSize] = "";  // what the rcname file names, or ""
	bool bOwnerKnown = false;      // the named file was opened
	uid_t nOwner = 0;              // and belongs to this user
	Failure cause;                 // kRcnameUnusable, kCannotOpen: why
	std::string text;              // kUserFile: what was read, for the store

	bool UsesNamedFile() const { return reason == QueueReason::kUserFile; }
};

// Reads the rcname file at pszRcnamePath (no link followed, at most
// kPathSize bytes).  Sets reason to kNoRcname, kRcnameUnusable or
// kNamesOwn, or to kNoUser with szNamed set: then it names another file
// than pszOwnSettings, and CheckNamedFile() decides.
void ReadRcname(const char *pszRcnamePath, const char *pszOwnSettings,
    QueueChoice *pChoice);

// For a choice that ReadRcname() left at kNoUser: opens the named file (no
// link followed, never blocking), checks its owner and mode for `user` and
// takes its snapshot.  Sets reason to kNoUser (user unknown), kCannotOpen,
// kOtherOwner, kWritable, kTooLarge or kUserFile.
void CheckNamedFile(const JobUser &user, QueueChoice *pChoice);

// For a kUserFile choice: reads the snapshot through the store into
// *pRecord, which is set up over aRows as a copy of `own` (the printer's
// record, its capability file and own settings loaded) with no choice
// selected: a key the file lacks is then told apart from one it sets, and
// a number it lacks keeps the printer's own value.  The store reports what
// it cannot read as it always does.  Returns 0, or the store's status with
// reason set to kNotSettings (ERR_RC_PRINTER) or kCannotOpen.
int LoadQueueSettings(const RcInfo &own, ParamInfo (&aRows)[QZ_PARAM_COUNT],
    RcInfo *pRecord, QueueChoice *pChoice);

} // namespace qz

#endif
