// The usage listing: both file paths, then every row that has an option,
// with its value words and labels.
#include "usage.h"

#include "arguments.h"
#include "printer_paths.h"
#include "qzfiletool.h"
#include "setting_rows.h"

int PrintUsage(const char *pszProgram, FILE *pStream, const char *pszName)
{
	char szFunc[qz::kPathSize] = "";
	char szRc[qz::kPathSize] = "";
	(void)qz::BuildFuncPath(pszName, szFunc);
	(void)qz::BuildRcPath(pszName, szRc);
	std::fprintf(pStream, "function list : %s\n", szFunc);
	std::fprintf(pStream, "resource file : %s\n", szRc);
	std::fprintf(pStream, "\n");
	std::fprintf(pStream, "Usage on %s:\n", pszName);
	std::fprintf(pStream, "%s <[option command] [setting]>...\n",
	    pszProgram);
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		const ParamInfo &param = g_RcInfo.pParams[nRow];
		if (!qz::IsSettableRow(nRow, &g_RcInfo))
			continue;
		std::fprintf(pStream, " %-6s : %s\n", param.pszOption,
		    param.pszKey);
		if (qz::IsNumberRow(nRow, &g_RcInfo))
			std::fprintf(pStream, "   numerical value\n");
		for (int i = 0; i < param.nItemCount; ++i)
			std::fprintf(pStream, "   %-9s : %s\n", param.ppszValue[i],
			    param.ppszLabel[i]);
	}
	std::fprintf(pStream, " %-6s \n", kRcFileOption.data());
	std::fprintf(pStream, " %-9s\n", "The rc file full path");
	return 0;
}
