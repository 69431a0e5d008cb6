// Reading the settings path and the parameter pairs off the command line;
// arguments.h states the two "-rcfile" rules.
#include "arguments.h"

const char *SettingsPathOf(int argc, char **argv, const char *pszDefault)
{
	const char *pszPath = pszDefault;
	for (int nPos = 1; nPos < argc - 1; nPos += 2) {
		if (kRcFileOption == argv[nPos])
			pszPath = argv[nPos + 1];
	}
	return pszPath;
}

bool NextParameterPair(int argc, char **argv, int *pnPos)
{
	if (*pnPos >= argc)
		return false;
	if (kRcFileOption == argv[*pnPos]) {
		// A final "-rcfile" pair ends the parameters.
		if (*pnPos == argc - 2)
			return false;
		*pnPos += 2;
	}
	return true;
}
