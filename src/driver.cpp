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
//   10-11. rewrite the settings file behind its backup, still locked.
//
// Each step reports its own failure; the status travels back to main().
#include "driver.h"

#include "arguments.h"
#include "printer_files.h"
#include "settings_lock.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kToolPrefix = "qzprintconf_";

// Step 1.  The name follows the prefix in the program's file name; the
// directories above it do not count, so the name never holds a "/".
// Returns false, having said so, when there is no prefix.
bool FindPrinterName(const char *pszProgram, std::string_view *pName)
{
	std::string_view name(pszProgram);
	const std::size_t nSlash = name.rfind('/');
	if (nSlash != std::string_view::npos)
		name.remove_prefix(nSlash + 1);
	const std::size_t nPrefix = name.find(kToolPrefix);
	if (nPrefix == std::string_view::npos) {
		std::fputs("No printer!\n", stdout);
		return false;
	}
	name.remove_prefix(nPrefix + kToolPrefix.size());
	*pName = name;
	return true;
}

// Steps 8-11.
int SetOptions(int argc, char **argv, RcInfo *pRcInfo,
    const char *pszSettings)
{
	char szRcname[qz::kPathSize];
	if (!qz::BuildRcnamePath(pRcInfo->szPrinter, szRcname))
		return ReportError(ERR_OPEN_FILE, pRcInfo->szPrinter);
	int nStatus = WriteRcnameFile(szRcname, pszSettings);
	if (nStatus == 0)
		nStatus = ApplyCommandParameters(argc, argv, pRcInfo);
	if (nStatus == 0)
		nStatus = RewriteSettings(pszSettings, pRcInfo);
	return nStatus;
}

// Step 6.  A buffer of our own: the listing allocates nothing either.
int PrintListing(const char *pszProgram, const RcInfo *pRcInfo)
{
	static char s_szOutput[BUFSIZ];
	std::setvbuf(stdout, s_szOutput, _IOFBF, sizeof s_szOutput);
	return PrintUsage(pszProgram, stdout, pRcInfo->szSection);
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
	RcInfo *pRcInfo = &g_RcInfo;
	PrinterFiles files;
	// The lock is held from before the settings file is read until the
	// run ends; a usage run never waits for a writer.
	qz::SettingsLock lock;
	const int nStatus = LoadPrinter(name,
	    SettingsPathOf(argc, argv, nullptr), argc > 1 ? &lock : nullptr,
	    pRcInfo, &files);
	if (nStatus != 0)
		return nStatus;
	if (argc == 1)
		return PrintListing(argv[0], pRcInfo);
	if (argc < 3 || argc % 2 == 0)
		return ReportError(ERR_INVALID_OPTION, nullptr);
	return SetOptions(argc, argv, pRcInfo, files.pszRc);
}
