// Saying what the setup layer did.
#include "setup_report.h"

#include "admin_report.h"
#include "change_log.h"
#include "steps_record.h"

#include "install.h"
#include "quoting.h"

#include <cstdio>

namespace qzadmin {

using qz::Escaped;
using qz::Printable;
using qz::SetupStep;
using qz::StepAct;
using qz::StepKind;
namespace {

// Turns the recorded steps of a setup operation into messages and one exit status. The steps go to
// the system log first, then a single pass words each one by its kind, as a failure, a thing done
// or a warning. Missing files and files not made here are only collected in that pass and said
// together after it. The first failure of the pass decides the status; the collected ones count
// only when the pass had none.
const char *Doing(StepAct act)
{
	switch (act) {
	case StepAct::kCreate: return "cannot create";
	case StepAct::kCreateIn: return "cannot create a folder in";
	case StepAct::kGiveAccess: return "cannot give an owner and mode to";
	case StepAct::kGiveOwner: return "cannot give an owner to";
	case StepAct::kGiveRoot: return "cannot give root";
	case StepAct::kLock: return "cannot lock";
	case StepAct::kLookAt: return "cannot look at";
	case StepAct::kLookFor: return "cannot look for";
	case StepAct::kMoveIn: return "cannot move the new printer to";
	case StepAct::kRead: return "cannot read";
	case StepAct::kReadOwner: return "cannot read the owner of";
	case StepAct::kReadNewAccess: return "cannot read the new owner and mode of";
	case StepAct::kRemove: return "cannot remove";
	case StepAct::kRepair: return "cannot repair";
	case StepAct::kReplace: return "cannot replace";
	case StepAct::kSetMode: return "cannot set the mode of";
	case StepAct::kUse: return "cannot use";
	case StepAct::kWrite: return "cannot write";
	}
	// An act without a case above gets this general wording, so FailureText() always has words to
	// put before the path.
	return "cannot change";
}

std::string Path(const SetupStep &step)
{
	return Escaped(step.path);
}

// What was done, on standard output.
void SayDone(const SetupStep &step)
{
	switch (step.kind) {
	case StepKind::kCreated:
		std::printf("created %s\n", Path(step).c_str());
		break;
	case StepKind::kRemoved:
		std::printf("removed %s\n", Path(step).c_str());
		break;
	case StepKind::kAccess:
		std::printf("%s: %s\n", Path(step).c_str(), step.detail.c_str());
		break;
	case StepKind::kGoneUser:
		std::printf("%s belongs to uid %s, who is no user of this host "
		    "(--prune removes it)\n", Path(step).c_str(),
		    step.detail.c_str());
		break;
	// The detail is a user's name here, so it goes through Printable(), unlike the uid in the case
	// above.
	case StepKind::kOtherUser:
		std::printf("%s was written for %s, an earlier user of its uid "
		    "(--prune removes it)\n", Path(step).c_str(),
		    Printable(step.detail).c_str());
		break;
	// SaySteps() hands the same step to SayWarning() next, so a kind not worded here is passed
	// over in silence.
	default:
		break;
	}
}

// A warning, on standard error.
void SayWarning(const SetupStep &step, const std::string &printer)
{
	switch (step.kind) {
	// Fail() is given status 0 and its result is dropped, so the line is said without changing
	// what SaySteps() returns.
	case StepKind::kNoCompletion:
		(void)Fail(0, "no bash completion for " + printer + ": " +
		    FailureText(step));
		break;
	case StepKind::kNotRead:
		Warn("cannot read " + Because(Path(step), step.cause));
		break;
	// For this kind step.path is the printer's name, which is why it can stand as the argument of
	// the suggested command.
	case StepKind::kWithoutInstance:
		Warn("printer " + step.path + " has its files but no instance; "
		    "\"qzprintconf-admin add " + step.path + "\" restores it");
		break;
	case StepKind::kNotSynced:
		Warn("cannot sync folder " + Because(Path(step), step.cause) +
		    " (the change may not survive a power loss)");
		break;
	case StepKind::kNoRcnameFolder:
		Warn("no rcname file made: " + Path(step) + " does not exist");
		break;
	case StepKind::kNotRcnameFile:
		Warn("not removed: " + Path(step) + " is not an rcname file "
		    "(someone else made it)");
		break;
	default:
		break;
	}
}

// A failure about the instance, on standard error; returns its status.
int SayInstanceFailure(const SetupStep &step, const std::string &printer)
{
	switch (step.kind) {
	case StepKind::kNoGeneric:
		return Fail(1, "no " + std::string(qz::kGenericName) + " in " +
		    Path(step));
	case StepKind::kInstanceExists:
		return Fail(kStatusConflict, "instance already exists: " +
		    Path(step));
	case StepKind::kNoInstance:
		return Fail(kStatusConflict, "no such instance: " + Path(step));
	case StepKind::kNotInstance:
		return Fail(kStatusConflict, "not an instance: " + Path(step));
	case StepKind::kFilesStay:
		return Fail(1, FailureText(step) + "; the printer's files stay "
		    "in place: qzprintconf-admin add " + printer + " adds its "
		    "instance");
	// A failure kind with no wording of its own ends here, told by its act, path and cause, with
	// status 1.
	default:
		return Fail(1, FailureText(step));
	}
}

// A failure, on standard error; returns its status.
int SayFailure(const SetupStep &step, const std::string &printer)
{
	switch (step.kind) {
	case StepKind::kPathTooLong:
		return Fail(1, "path too long for printer " + step.path);
	case StepKind::kNoPrinter:
		return Fail(kStatusConflict, "no such printer: " + printer + " (" +
		    Because(Path(step), step.cause) + ")");
	// Both files are in place, so only the instance is left to add; the next case, for a file that
	// exists, gives no such advice.
	case StepKind::kBothFilesExist:
		return Fail(kStatusConflict, "printer file already exists: " +
		    Path(step) + " (both files are in place: qzprintconf-admin "
		    "add " + printer + " adds its instance)");
	case StepKind::kFileExists:
		return Fail(kStatusConflict, "printer file already exists: " +
		    Path(step));
	case StepKind::kFolderExists:
		return Fail(kStatusConflict, "printer folder already exists: " +
		    Path(step) + " (it holds no printer; remove or move what it "
		    "holds)");
	// Kinds not about the printer's name, files or folder go on to the instance's wording, whose
	// own default takes whatever is left.
	default:
		return SayInstanceFailure(step, printer);
	}
}

// The paths of the steps said together, after every other step: what
// "remove --purge" left, and the files "add" needs; returns the status of
// the first.
int SayGathered(const std::string &notMade, const std::string &missing,
    const std::string &printer)
{
	// Missing files are said first, so when both texts are filled their kStatusConflict is
	// returned rather than the 1 of the files left behind.
	int nStatus = 0;
	if (!missing.empty())
		nStatus = Fail(kStatusConflict, "no printer files for " +
		    printer + ": " + missing + " missing; give CAPABILITY-FILE "
		    "SETTINGS-FILE to install them");
	if (notMade.empty())
		return nStatus;
	// No space follows the colon because SaySteps() puts one before each path: /a and /b arrive as
	// " /a /b".
	const int nFailed = Fail(1, "not removed, not made by qzprintconf:" +
	    notMade);
	return nStatus != 0 ? nStatus : nFailed;
}

} // namespace

std::string FailureText(const SetupStep &step)
{
	return std::string(Doing(step.act)) + " " + Because(Path(step),
	    step.cause);
}

int SaySteps(const qz::SetupSteps &steps, const std::string &printer)
{
	// The record is built from the whole list before anything is said, so a failure among the
	// steps does not keep it from being sent.
	qz::SendRecord(qz::StepRecordLines(printer, steps));
	int nStatus = 0;
	std::string notMade, missing;
	for (const SetupStep &step : steps.Steps()) {
		// This kind is tested before IsFailure(), so a missing file is collected here and never
		// also said on its own by SayFailure().
		if (step.kind == StepKind::kFileMissing) {
			// The joining word goes in only from the second path on: /a then /b gives "/a and /b".
			missing += (missing.empty() ? "" : " and ");
			missing += Path(step);
		} else if (qz::SetupSteps::IsFailure(step.kind)) {
			const int nFailed = SayFailure(step, printer);
			// Every failure is said, but only the first sets the status: 1 followed by
			// kStatusConflict stays 1.
			nStatus = nStatus != 0 ? nStatus : nFailed;
		} else if (step.kind == StepKind::kNotMadeHere) {
			notMade += " " + Path(step);
		} else {
			SayDone(step);
			SayWarning(step, printer);
		}
	}
	const int nGathered = SayGathered(notMade, missing, printer);
	return nStatus != 0 ? nStatus : nGathered;
}

} // namespace qzadmin
