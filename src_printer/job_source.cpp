// Which settings file a printer's jobs read, with user names and in words.
#include "job_source.h"

#include "quoting.h"

#include <cerrno>
#include <pwd.h>

namespace qz {
namespace {

// Why a file could not be used, for people.
std::string CauseText(const JobSource &source, const Failure &cause)
{
	// pszCall is a pointer and is compared by address, so a failure must carry the shared constant
	// itself; equal text from elsewhere need not match.
	if (cause.pszCall == kCallNotAPath)
		return "it does not hold one absolute path";
	// The filter's own open refused is what a preview finds by judging.
	if (cause.pszCall == kCallFilterUser ||
	    (source.bFilterSelf && cause.nErrno == EACCES))
		return "the print filter's user " + Printable(source.filterUser) +
		    " cannot read it";
	if (cause.nErrno == ELOOP)
		return "a symbolic link, which is not followed";
	// Reached only when none of the special wordings above fits.
	return DescribeCause(cause);
}

// Records who the reader is, for CauseText and DefaultsText to name later. Without a reader both
// fields keep the values they had.
void NoteReader(FilterUser *pReader, JobSource *pSource)
{
	if (pReader == nullptr)
		return;
	pSource->filterUser = pReader->Name();
	pSource->bFilterSelf = pReader->IsThisProcess();
}

} // namespace

// Fills the source for a job of the given user. An empty name leaves the default JobUser, a name
// without an account is passed on as a name, and a known one goes by its uid. Only a known user
// has defaults of their own read, since their file is found and judged by uid.
void ChooseJobSource(const PrinterPlace &place, const RcInfo &own,
    const std::string &user, FilterUser *pReader, JobSource *pSource)
{
	pSource->user = user;
	pSource->printer = own.szPrinter;
	// Gives the defaults the printer's values with no row set, which is what remains when there is
	// no known user and nothing is read below.
	pSource->defaults.StartFrom(own);
	JobUser jobUser;
	if (!user.empty()) {
		const struct passwd *pUser = ::getpwnam(user.c_str());
		pSource->bUser = pUser != nullptr;
		// Points into pSource->user, so that string must not change until ChooseQueueSettings has
		// returned.
		jobUser = {JobUser::kNamed, pSource->user.c_str()};
		if (pUser != nullptr)
			jobUser = {JobUser::kUid, "", pSource->nUid = pUser->pw_uid};
	}
	ChooseQueueSettings(place, own, jobUser, &pSource->choice, pReader);
	if (pSource->bUser)
		ReadOwnDefaults(place, own, pSource->nUid, pReader,
		    &pSource->defaults);
	NoteReader(pReader, pSource);
}

// For when no job's user is given: the user is taken from the owner of the file the choice found.
// It leaves bUser alone and reads no defaults of that owner, so the defaults stay as StartFrom
// made them.
void ChooseForNamedOwner(const PrinterPlace &place, const RcInfo &own,
    FilterUser *pReader, JobSource *pSource)
{
	QueueChoice &choice = pSource->choice;
	pSource->printer = own.szPrinter;
	pSource->defaults.StartFrom(own);
	ChooseQueueSettings(place, own, {JobUser::kFileOwner, "", 0}, &choice,
	    pReader);
	// With no known owner the user's name is left as it was.
	if (choice.bOwnerKnown)
		pSource->user = UserName(choice.nOwner);
	NoteReader(pReader, pSource);
}

// Empty when the reader's user is known, which callers take as nothing to warn about.
std::string UnknownReaderText(FilterUser &reader)
{
	if (!reader.Unknown())
		return "";
	return "the print filter's user " + Printable(reader.Name()) + " is no user of this host (see lpd.conf's user=, "
	    "or --filter-user): files are judged as this command opens them";
}

// One fixed word per state, in contrast to the sentences of DefaultsText. The switch has no
// default label, so a compiler can warn when a new state lacks its case; the return after it
// serves values outside the enumeration.
const char *DefaultsCode(DefaultsState state)
{
	switch (state) {
	case DefaultsState::kNone:
		return "none";
	case DefaultsState::kRead:
		return "read";
	case DefaultsState::kCannotOpen:
		return "cannot_open";
	case DefaultsState::kOtherOwner:
		return "other_owner";
	case DefaultsState::kOtherNames:
		return "other_names";
	case DefaultsState::kWritable:
		return "writable_by_others";
	case DefaultsState::kTooLarge:
		return "too_large";
	case DefaultsState::kNotSettings:
		return "not_settings";
	case DefaultsState::kOtherPrinter:
		return "other_printer";
	case DefaultsState::kOtherUser:
		return "other_user";
	case DefaultsState::kFilterCannot:
		return "filter_cannot_read";
	}
	return "";
}

std::string DefaultsText(const JobSource &source)
{
	return DefaultsText(source, source.defaults);
}

// The file is given apart from the source so that a preset's file can be described in the same
// words as the user's defaults. The names of user, printer and filter user still come from the
// source.
std::string DefaultsText(const JobSource &source, const OwnDefaults &defaults)
{
	const std::string file = Escaped(defaults.szPath);
	// Added for a file of another owner or with a second name, and for one that cannot be opened
	// only when IsTakeover holds: a symbolic link (ELOOP) or a failed type check.
	const std::string remedy = ": someone else put it there, and root's "
	    "\"qzprintconf-admin access " + source.printer + "\" clears it";
	switch (defaults.state) {
	case DefaultsState::kNone:
		return "none";
	case DefaultsState::kRead:
		return file;
	case DefaultsState::kCannotOpen:
		return file + ", which cannot be read: " +
		    CauseText(source, defaults.cause) + (defaults.IsTakeover() ?
			remedy : "");
	case DefaultsState::kOtherOwner:
		return file + ", which belongs to " +
		    Printable(UserName(defaults.nOwner)) + ", not to " +
		    Printable(source.user) + remedy;
	case DefaultsState::kOtherNames:
		return file + ", which has another name (a hard link)" + remedy;
	case DefaultsState::kWritable:
		return file + ", which others than its owner can write";
	case DefaultsState::kTooLarge:
		return file + ", which is larger than a defaults file can be (" +
		    std::to_string(kOwnDefaultsMax / 1024) + " KiB)";
	case DefaultsState::kNotSettings:
		return file + ", which is not a settings file";
	case DefaultsState::kOtherPrinter:
		return file + ", whose section is [" +
		    Printable(defaults.szSection) + "], not [" + source.printer +
		    "]";
	// The uid matched here, but the name in the file's user line did not, as when a removed
	// account's uid is given to a new one.
	case DefaultsState::kOtherUser:
		return file + ", which was written for " +
		    Printable(defaults.writer) + ", not for " +
		    Printable(source.user) + " (an earlier user of the uid)";
	case DefaultsState::kFilterCannot:
		return file + ", which the print filter's user " +
		    Printable(source.filterUser) + " cannot read";
	}
	return "";
}

const char *ReasonCode(QueueReason reason)
{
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

// Gives a clause without a final stop, as NoteSource puts it after its own words and a colon. Most
// cases start with the path the rcname file names.
std::string ReasonText(const JobSource &source)
{
	const QueueChoice &choice = source.choice;
	const std::string named = "the rcname file names " +
	    Escaped(choice.szNamed);
	// Looked up once for the cases below that print the owner; it is empty when the owner is not
	// known.
	const std::string owner = choice.bOwnerKnown ?
	    UserName(choice.nOwner) : "";
	switch (choice.reason) {
	case QueueReason::kNoRcname:
		return "there is no rcname file";
	case QueueReason::kRcnameUnusable:
		return "the rcname file cannot be used: " +
		    CauseText(source, choice.cause);
	case QueueReason::kNamesOwn:
		return "the rcname file names the printer's own settings file";
	// Two situations share this reason: a name was given that has no account, or no name was given
	// at all.
	case QueueReason::kNoUser:
		if (choice.bNoSuchUser)
			return named + ", and there is no user " + Quoted(source.user);
		return named + ", which only its owner's jobs read; the job's user "
		    "is not given";
	case QueueReason::kCannotOpen:
		return named + ", which cannot be read: " +
		    CauseText(source, choice.cause);
	case QueueReason::kOtherOwner:
		return named + ", which belongs to " + Printable(owner) + ", not " +
		    Printable(source.user);
	case QueueReason::kWritable:
		return named + ", which others than its owner " + Printable(owner) +
		    " can write";
	case QueueReason::kTooLarge:
		// Whole KiB by integer division: a limit of 65536 bytes would read as 64.
		return named + ", which is larger than a settings file can be (" +
		    std::to_string(kQueueSettingsMax / 1024) + " KiB)";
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

// A uid without an account comes back as its digits, 1234 as "1234", so the result is never empty
// for want of an entry. The name is copied into the string because getpwuid's storage may be
// overwritten by the next lookup.
std::string UserName(uid_t nUid)
{
	const struct passwd *pUser = ::getpwuid(nUid);
	return pUser != nullptr ? pUser->pw_name : std::to_string(nUid);
}

} // namespace qz
