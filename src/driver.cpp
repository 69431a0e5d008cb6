// The run sequence of qzprintconf_<printer>:
//
//   1. the printer name from the program's own file name;
//   2. load the capability file;
//   3-5. load the settings file (the default one or the "-rcfile" one);
//   6. no arguments: print the usage listing;
//   7. refuse an argument count that cannot be pairs;
//   8. write the record;
//   9. apply the pairs;
//   10-11. rewrite the settings file behind its backup.
//
// Each step reports its own failure; the status travels back to main().
#include "driver.h"
#include "store_text.h"
#include "tool_paths.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kToolPrefix = "qzprintconf_";

// Step 1.  The name follows the prefix in the program's file name; the
// directories above it do not count, so the name never holds a "/".
int TakePrinterName(const char *pszProgram, RcInfo *pRcInfo)
{
	std::string_view name(pszProgram);
	const std::size_t nSlash = name.rfind('/');
	if (nSlash != std::string_view::npos)
		name.remove_prefix(nSlash + 1);
	const std::size_t nPrefix = name.find(kToolPrefix);
	if (nPrefix == std::string_view::npos) {
		std::fputs("No printer!\n", stdout);
		return ERR_OPEN_FILE;
	}
	name.remove_prefix(nPrefix + kToolPrefix.size());
	// A longer name cannot be held, nor written as a section name.
	if (!qz::CopyText(pRcInfo->szPrinter, name))
		return ReportError(ERR_RC_PRINTER, nullptr);
	std::memcpy(pRcInfo->szSection, pRcInfo->szPrinter,
	    sizeof pRcInfo->szSection);
	return 0;
}

// Step 4: the last "-rcfile" pair names the settings file.
const char *FindSettingsPath(int argc, char **argv, const char *pszDefault)
{
	const char *pszPath = pszDefault;
	for (int nPos = 1; nPos < argc - 1; nPos += 2) {
		if (kRcFileOption == argv[nPos])
			pszPath = argv[nPos + 1];
	}
	return pszPath;
}

// Steps 2-5.
int LoadPrinterFiles(int argc, char **argv, RcInfo *pRcInfo,
    const char **ppszSettings, char (&szDefaultRc)[qz::kPathSize])
{
	char szFunc[qz::kPathSize];
	if (!qz::BuildFuncPath(pRcInfo->szPrinter, szFunc) ||
	    !qz::BuildRcPath(pRcInfo->szPrinter, szDefaultRc))
		return ReportError(ERR_OPEN_FILE, pRcInfo->szPrinter);
	const int nStatus = LoadFuncFile(szFunc, pRcInfo);
	if (nStatus != 0)
		return nStatus;
	*ppszSettings = FindSettingsPath(argc, argv, szDefaultRc);
	return LoadRcFile(*ppszSettings, pRcInfo);
}

// Steps 8-11.
int SetOptions(int argc, char **argv, RcInfo *pRcInfo,
    const char *pszSettings)
{
	char szRecord[qz::kPathSize];
	if (!qz::BuildRecordPath(pRcInfo->szPrinter, szRecord))
		return ReportError(ERR_OPEN_FILE, pRcInfo->szPrinter);
	int nStatus = WriteRecord(szRecord, pszSettings);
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
	RcInfo *pRcInfo = &g_RcInfo;
	char szDefaultRc[qz::kPathSize];
	const char *pszSettings = nullptr;
	int nStatus = TakePrinterName(argv[0], pRcInfo);
	if (nStatus == 0)
		nStatus = LoadPrinterFiles(argc, argv, pRcInfo, &pszSettings,
		    szDefaultRc);
	if (nStatus != 0)
		return nStatus;
	if (argc == 1)
		return PrintListing(argv[0], pRcInfo);
	if (argc < 3 || argc % 2 == 0)
		return ReportError(ERR_INVALID_OPTION, nullptr);
	return SetOptions(argc, argv, pRcInfo, pszSettings);
}
