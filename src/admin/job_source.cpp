// Which settings file a printer's jobs read, with user names and in words.
#include "job_source.h"

#include "quoting.h"

#include <cerrno>
#include <pwd.h>

namespace qzadmin {
namespace {

// Why a file could not be used, for people.
std::string CauseText(const qz::Failure &cause)
{
	// This marker is tested before nErrno, so it decides the text whatever errno the failure
	// carries.
	if (cause.pszCall == qz::kCallNotAPath)
		return "it does not hold one absolute path";
	if (cause.nErrno == ELOOP)
		return "a symbolic link, which is not followed";
	return qz::DescribeFailure(cause);
}

} // namespace

void ChooseJobSource(const RcInfo &own, const std::string &user,
    JobSource *pSource)
{
	pSource->user = user;
	pSource->printer = own.szPrinter;
	qz::JobUser jobUser;
	// jobUser borrows the characters of pSource->user, not of the argument, so the name is stored
	// first and must not change before the call below ends. An empty name leaves jobUser at its
	// default.
	if (!user.empty())
		jobUser = {qz::JobUser::kNamed, pSource->user.c_str()};
	qz::ChooseQueueSettings(own, jobUser, &pSource->choice);
}

void ChooseForNamedOwner(const RcInfo &own, JobSource *pSource)
{
	qz::QueueChoice &choice = pSource->choice;
	pSource->printer = own.szPrinter;
	qz::ChooseQueueSettings(own, {qz::JobUser::kFileOwner, ""}, &choice);
	// The owner is known only once the choice is made, so the name is filled in last. When no
	// owner was found, pSource->user keeps what it held, so a caller should pass a fresh
	// JobSource.
	if (choice.bOwnerKnown)
		pSource->user = UserName(choice.nOwner);
}

const char *ReasonCode(qz::QueueReason reason)
{
	using qz::QueueReason;
	// There is no default case, so that a compiler can warn when a new QueueReason has no word
	// here; the empty string below is for values outside the cases.
	switch (reason) {
	case QueueReason::kNoRcname:
		return "no_rcname";
	case QueueReason::kRcnameUnusable:
		return "rcname_unusable";
	case QueueReason::kNamesOwn:
		return "names_own";
	case QueueReason::kNoUser:
		return "no_user";
	case QueueReason::kCannotOpen:
		return "cannot_open";
	case QueueReason::kOtherOwner:
		return "other_owner";
	case QueueReason::kWritable:
		return "writable_by_others";
	case QueueReason::kTooLarge:
		return "too_large";
	case QueueReason::kNotSettings:
		return "not_settings";
	case QueueReason::kOtherPrinter:
		return "other_printer";
	case QueueReason::kUserFile:
		return "user_file";
	}
	return "";
}

std::string ReasonText(const JobSource &source)
{
	using qz::QueueReason;
	const qz::QueueChoice &choice = source.choice;
	// Built before the switch for every reason, though the first three do not use it, so szNamed
	// must be a readable string even when there is no rcname file.
	const std::string named = "the rcname file names " +
	    Escaped(choice.szNamed);
	const std::string owner = choice.bOwnerKnown ?
	    UserName(choice.nOwner) : "";
	switch (choice.reason) {
	case QueueReason::kNoRcname:
		return "there is no rcname file";
	case QueueReason::kRcnameUnusable:
		return "the rcname file cannot be used: " + CauseText(choice.cause);
	case QueueReason::kNamesOwn:
		return "the rcname file names the printer's own settings file";
	case QueueReason::kNoUser:
		// Two cases share this reason: a name was given that has no account, or no name was given
		// at all.
		if (choice.bNoSuchUser)
			return named + ", and there is no user " + Quoted(source.user);
		return named + ", which only its owner's jobs read; the job's user "
		    "is not given";
	case QueueReason::kCannotOpen:
		return named + ", which cannot be read: " + CauseText(choice.cause);
	case QueueReason::kOtherOwner:
		return named + ", which belongs to " + Printable(owner) + ", not " +
		    Printable(source.user);
	case QueueReason::kWritable:
		return named + ", which others than its owner " + Printable(owner) +
		    " can write";
	case QueueReason::kTooLarge:
		return named + ", which is larger than a settings file can be (" +
		    std::to_string(qz::kQueueSettingsMax / 1024) + " KiB)";
	case QueueReason::kNotSettings:
		return named + ", which is not a settings file";
	case QueueReason::kOtherPrinter:
		return named + ", whose section is [" + Printable(choice.szSection) +
		    "], not [" + source.printer + "]: it was written for another "
		    "printer";
	case QueueReason::kUserFile:
		return named + ", " + Printable(owner) + "'s own file, which nobody "
		    "else can write";
	}
	return "";
}

std::string UserName(uid_t nUid)
{
	// getpwuid() returns storage that a later call may overwrite, so the name is copied out at
	// once. Null means no entry or a failed lookup, and both give the number: uid 1005 becomes
	// "1005".
	const struct passwd *pUser = ::getpwuid(nUid);
	return pUser != nullptr ? pUser->pw_name : std::to_string(nUid);
}

} // namespace qzadmin
