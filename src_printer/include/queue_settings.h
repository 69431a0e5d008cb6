// Which settings file a print job reads: the one job rule, for "job",
// "show" and every filter alike.
//
// The rcname file names the settings file of the latest setting run, and
// any local user can write it: so what it names says nothing about whose
// choice that file is.  Only the named file's owner, and its section, do.
// The rule:
//
//   - a job reads the named file when it is the printer's own settings
//     file (root's choice for everyone is that file);
//   - a job of a known user reads it when it is a regular, stored file
//     (not one of the kernel's own: /proc and the like) owned by that user
//     that nobody else can write (no group or other write bit, which also
//     covers write access granted by an ACL), and its section names this
//     printer (a file written for another printer is not this one's), and
//     that lpd's filter user can read (filter_user.h: a preview run by
//     root or a user must not claim a file the filter cannot open);
//   - every other job reads the printer's own settings file.
//
// So a user's "-rcfile" choice reaches that user's jobs and nobody else's.
//
// Every read here is bounded by what is read, never by the size a file
// reports, and never blocks or opens anything but a regular file.  Each
// file is opened once; its owner and mode are checked on that descriptor,
// and the bytes the store reads are the bytes read from it.
#ifndef QZ_QUEUE_SETTINGS_H
#define QZ_QUEUE_SETTINGS_H

#include "failure.h"
#include "filter_user.h"
#include "printer_place.h"
#include "qzfiletool.h"

#include <cstddef>
#include <sys/types.h>

namespace qz {

// A settings file the tool writes is about 400 bytes; comments may add
// some.  Anything larger is not one.
constexpr std::size_t kQueueSettingsMax = 64 * 1024;

// Why a job reads the file it reads: every value is final.
enum class QueueReason {
	kNoRcname,        // no rcname file
	kRcnameUnusable,  // not a regular file, a link, unreadable, or not one
	                  // absolute path
	kNamesOwn,        // it names the printer's own settings file
	kNoUser,          // it names another file; the job's user is not known
	kCannotOpen,      // the named file cannot be opened as a regular,
	                  // stored file, or the filter's user cannot read it
	kOtherOwner,      // the named file belongs to another user
	kWritable,        // others than its owner can write the named file
	kTooLarge,        // the named file is larger than kQueueSettingsMax
	kNotSettings,     // the store does not read it as a settings file
	kOtherPrinter,    // its section names another printer
	kUserFile,        // the job user's own file: the job reads it
};

// Whose job asks.
struct JobUser {
	enum Kind {
		kUnknown,    // a job whose user is not known
		kNamed,      // a job of the user named pszName, looked up only
		             // when the rule needs to know
		kUid,        // a job of the user nUid (the caller looked it up)
		kFileOwner,  // a job of whoever owns the named file (what "show"
		             // states)
	};
	Kind kind = kUnknown;
	const char *pszName = "";
	uid_t nUid = 0;
};

// What the rule decided, and for kUserFile the settings the job reads.
struct QueueChoice {
	QueueChoice() = default;
	QueueChoice(const QueueChoice &) = delete;  // record points into aRows
	QueueChoice &operator=(const QueueChoice &) = delete;

	QueueReason reason = QueueReason::kNoRcname;
	char szOwn[kPathSize] = "";    // the printer's own settings file
	char szNamed[kPathSize] = "";  // what the rcname file names, or ""
	bool bNoSuchUser = false;      // kNoUser: the job's user is named, but
	                               // is no user of this host
	bool bOwnerKnown = false;      // the named file was opened
	uid_t nOwner = 0;              // and belongs to this user
	char szSection[QZ_NAME_SIZE] = "";  // kOtherPrinter: the section it has
	Failure cause;                 // kRcnameUnusable, kCannotOpen: why
	// kUserFile: the named file's settings over a copy of the printer's
	// record with no choice selected, so a key the file lacks is told
	// apart from one it sets, and a number it lacks keeps the printer's.
	ParamInfo aRows[QZ_PARAM_COUNT];
	RcInfo record{};

	bool UsesNamedFile() const { return reason == QueueReason::kUserFile; }
};

// The rule for a job of `user` on the printer at `place`, whose record is
// `own` (its name taken, its capability file and own settings loaded).
// Reads the rcname file (no link followed, at
// most kPathSize bytes), and only when it names another file opens that
// file once, checks it and reads it through the store.  The store reports
// what it cannot read as it always does.  With pReader, a named file that
// user cannot read is one the job cannot open (kCannotOpen).
void ChooseQueueSettings(const PrinterPlace &place, const RcInfo &own,
    const JobUser &user, QueueChoice *pChoice, FilterUser *pReader = nullptr);

} // namespace qz

#endif
