// The run sequence of qzprintconf_<printer>:
//
//   1. the printer name from the program's own file name;
//   2. load the capability file;
//   3-5. load the settings file (the default one or the "-rcfile" one),
//      locked first when the run may rewrite it;
//   6. no arguments: print the usage listing;
//   7. refuse an argument count that cannot be pairs;
//   8. write the rcname file;
//   9. apply the pairs;
//   10-11. rewrite the settings file behind its backup, still locked;
//   12. a run that changed the printer's own settings file sends what it
//       changed to the system log (change_log.h).  A user's own file
//       (-rcfile) is theirs: no record.
//
// Steps 2-5 and 8-11 are one settings update (settings_update.h), which
// also decides whether the run goes on when the rcname file cannot be
// written.  Each step's failure comes back here as a status; the store
// reports its own, and this file reports the update's, once.
//
// A user who may not change the settings file is refused at step 3, so
// for them the checks that need no file (the argument count, the option
// words) come first: a wrong command line gets the same answer as for
// anyone, and a right one gets the lock's error line and a second line
// that says who may change the printer and what to do instead
// (refused_user.h).
#include "driver.h"

#include "apply.h"
#include "arguments.h"
#include "change_log.h"
#include "change_record.h"
#include "file_paths.h"
#include "printer_loader.h"
#include "printer_name.h"
#include "refused_user.h"
#include "settings_update.h"
#include "usage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Step 1.  The name follows the prefix in the program's file name; the
// directories above it do not count, so the name never holds a "/".
// Returns false, having said so, when there is no prefix.
bool FindPrinterName(const char *pszProgram, std::string_view *pName)
{
	std::string_view name(pszProgram);
	const std::size_t nSlash = name.rfind('/');
	if (nSlash != std::string_view::npos)
		name.remove_prefix(nSlash + 1);
	const std::size_t nPrefix = name.find(qz::kInstancePrefix);
	if (nPrefix == std::string_view::npos) {
		std::fputs("No printer!\n", stdout);
		return false;
	}
	name.remove_prefix(nPrefix + qz::kInstancePrefix.size());
	*pName = name;
	return true;
}

// Step 6.  A buffer of our own: the listing allocates nothing either.
int PrintListing(const char *pszProgram, std::string_view name)
{
	qz::PrinterPlace place;
	const int nStatus = qz::LoadPrinter(name, &g_RcInfo, &place);
	if (nStatus != 0)
		return nStatus;
	static char s_szOutput[BUFSIZ];
	std::setvbuf(stdout, s_szOutput, _IOFBF, sizeof s_szOutput);
	// The listing names the printer its settings file's section names.
	if (std::strcmp(g_RcInfo.szSection, place.szName) == 0)
		return PrintUsage(pszProgram, stdout, place);
	qz::PrinterPlace section;
	if (qz::PlacePrinter(g_RcInfo.szSection, &section) != 0)
		section.szFunc[0] = section.szRc[0] = '\0';
	std::memcpy(section.szName, g_RcInfo.szSection, sizeof section.szName);
	return PrintUsage(pszProgram, stdout, section);
}

// Reports a failure the update left to its caller; the store reported
// the others where it found them.
int Reported(const qz::SettingsUpdate &update, int nStatus)
{
	if (nStatus == 0 || update.FailedPath() == nullptr)
		return nStatus;
	return ReportError(nStatus, update.FailedPath());
}

// After a step that put a file in place: a folder that could not be
// synced after it leaves the file in place, so the run stands, and says
// that a power loss could still undo it.
void WarnUnsynced(const qz::SettingsUpdate &update)
{
	const char *pszFile = update.UnsyncedFile();
	if (pszFile == nullptr)
		return;
	const std::string_view folder = qz::FolderOf(pszFile);
	std::fprintf(stderr, "Warning: %.*s :not synced (%s) !!\n",
	    static_cast<int>(folder.size()), folder.data(),
	    qz::DescribeFailure(update.UnsyncedCause()));
}

// Step 8.  When the update goes on without the rcname file, say why the
// queue was not told.
int NameSettingsFile(qz::SettingsUpdate *pUpdate)
{
	const int nStatus = pUpdate->WriteRcname();
	if (nStatus != 0)
		return Reported(*pUpdate, nStatus);
	if (pUpdate->RcnameMissed())
		std::fprintf(stderr, "Warning: %s :not updated (%s) !!\n",
		    pUpdate->FailedPath(), qz::DescribeFailure(pUpdate->Cause()));
	WarnUnsynced(*pUpdate);
	return 0;
}

// A failure of steps 2-5: when the lock refused this user, a wrong
// command line is said instead, as the run would have said it later, and
// otherwise the lock's line gets the second line.  Past the lock the user
// may write the folder, so a later failure is no question of rights.
int NotBegun(int argc, char **argv, const qz::SettingsUpdate &update,
    int nStatus)
{
	if (!MayNotWrite(update, nStatus))
		return Reported(update, nStatus);
	const int nArguments = CheckWithoutFiles(argc, argv);
	if (nArguments != 0)
		return nArguments;
	(void)Reported(update, nStatus);
	ExplainRefusal(argc, argv, update);
	return nStatus;
}

// Steps 10-11.
int Commit(qz::SettingsUpdate *pUpdate)
{
	const int nStatus = pUpdate->Commit();
	if (nStatus == 0)
		WarnUnsynced(*pUpdate);
	return Reported(*pUpdate, nStatus);
}

// The rows as the settings file gave them, for the record of step 12.
struct ReadRows {
	ParamInfo aRows[QZ_PARAM_COUNT];
	RcInfo record;
};

// Step 12: the rows the pairs changed, one line under the instance's own
// name.
void RecordChanges(const ReadRows &read)
{
	std::string line = qz::RowRecordLine(g_RcInfo.szPrinter, read.record,
	    g_RcInfo);
	if (line.empty())
		return;
	qz::SendRecord({std::move(line)});
}

// Steps 7-12, after the update has begun.
int SetOptions(int argc, char **argv, qz::SettingsUpdate *pUpdate)
{
	if (!HoldsPairs(argc))
		return ReportError(ERR_INVALID_OPTION, nullptr);
	int nStatus = NameSettingsFile(pUpdate);
	if (nStatus != 0)
		return nStatus;
	// Named by -rcfile or not, the printer's own file is shared.
	const bool bShared = pUpdate->RewritesOwnSettings();
	// Off the stack, which a run keeps small.
	static ReadRows s_read;
	if (bShared) {
		std::memcpy(s_read.aRows, g_RcInfo.pParams, sizeof s_read.aRows);
		s_read.record = g_RcInfo;
		s_read.record.pParams = s_read.aRows;
	}
	nStatus = ApplyCommandParameters(argc, argv, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;  // reported with its pair
	nStatus = Commit(pUpdate);
	if (nStatus == 0 && bShared)
		RecordChanges(s_read);
	return nStatus;
}

} // namespace

int RunTool(int argc, char **argv)
{
	// Without even a program path there is nothing to load (step 7).
	if (argc < 1)
		return ReportError(ERR_INVALID_OPTION, nullptr);
	std::string_view name;
	if (!FindPrinterName(argv[0], &name))
		return ERR_OPEN_FILE;
	// A usage run never waits for a writer.
	if (argc == 1)
		return PrintListing(argv[0], name);
	// The lock is held from before the settings file is read until the
	// run ends.
	qz::SettingsUpdate update;
	int nStatus = update.Name(name, SettingsPathOf(argc, argv, nullptr),
	    &g_RcInfo);
	if (nStatus == 0)
		nStatus = update.Begin();
	if (nStatus != 0)
		return NotBegun(argc, argv, update, nStatus);
	return SetOptions(argc, argv, &update);
}
