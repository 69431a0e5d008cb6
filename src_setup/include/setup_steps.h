// What an operation of this layer did, as data: each step it took, each
// warning and each failure, in the order they happened.  The operations
// print nothing; the admin command words the steps (setup_report.h) and
// derives its exit status from them.  This is the layer's one error idiom:
// an operation returns 0, or -1 with its failures among the steps, each
// with the path it was about and the cause recorded when it failed
// (failure.h), as FailedPath() and Cause() give the first one.
#ifndef QZ_SETUP_STEPS_H
#define QZ_SETUP_STEPS_H

#include "failure.h"

#include <string>
#include <vector>

namespace qz {

enum class StepKind {
	// Done (standard output).
	kCreated,       // made path
	kRemoved,       // took path away
	kAccess,        // path's access is now `detail` ("old -> new" changed)
	kGoneUser,      // path belongs to uid `detail`, who is no user here
	kOtherUser,     // path was written for user `detail`, not the uid's
	// Warnings: the operation went on.
	kNotSynced,     // folder path could not be synced
	kNoRcnameFolder,  // no rcname file made: folder path does not exist
	kNotRcnameFile,   // path is not an rcname file: it stays
	kNotMadeHere,   // path is not the printer's: it stays
	kNoCompletion,  // no completion link: making path failed
	kNotRead,       // folder path could not be read
	kWithoutInstance,  // printer `path` has its files but no instance
	// Failures.
	kFailed,        // `act` failed on path
	kPathTooLong,   // a path of the printer (path: its name) does not fit
	kNoPrinter,     // the printer's folder path cannot be looked at
	kBothFilesExist,  // a printer is in place: path is its capability file
	kFileExists,    // one of a printer's files, path, is in place
	kFolderExists,  // the printer's folder path holds no printer
	kNoGeneric,     // no generic executable in folder path
	kInstanceExists,  // the instance, path, is in place
	kNoInstance,    // no instance at path
	kNotInstance,   // what is at path is no instance
	kFileMissing,   // one of a printer's files, path, is not in place
	kFilesStay,     // the instance, path, failed; the files stay
};

// What a failed step was doing.
enum class StepAct {
	kCreate,
	kCreateIn,        // a folder in path
	kGiveAccess,      // owner and mode
	kGiveOwner,
	kGiveRoot,
	kLock,
	kLookAt,
	kLookFor,
	kMoveIn,          // the new printer to path
	kRead,
	kReadOwner,
	kReadNewAccess,
	kRemove,
	kRepair,
	kReplace,
	kSetMode,
	kUse,
	kWrite,
};

struct SetupStep {
	StepKind kind;
	std::string path;
	std::string detail;
	StepAct act = StepAct::kCreate;  // kFailed
	Failure cause;  // failures, kNotSynced and kNoPrinter
};

class SetupSteps {
public:
	// A step done, or a warning without a cause.
	void Add(StepKind kind, const std::string &path,
	    const std::string &detail = "");

	// A failure of `act` on path, with the latest cause recorded;
	// returns -1.
	int Failed(StepAct act, const std::string &path);

	// A failure of another kind, with the latest cause; returns -1.
	int Refused(StepKind kind, const std::string &path);

	// A warning with the latest cause recorded.
	void Warned(StepKind kind, const std::string &path);

	// Syncs a folder the operation changed; one that cannot be synced is
	// a warning.
	void SyncFolder(const std::string &folder);

	const std::vector<SetupStep> &Steps() const { return steps_; }

	// Whether any step failed, and the first that did: its path and cause.
	bool HasFailed() const { return FirstFailure() != nullptr; }
	const char *FailedPath() const;
	Failure Cause() const;

	// Whether a step is a failure.
	static bool IsFailure(StepKind kind);

private:
	const SetupStep *FirstFailure() const;

	std::vector<SetupStep> steps_;
};

} // namespace qz

#endif
