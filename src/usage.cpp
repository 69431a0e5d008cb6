// The usage listing: both file paths, then every row that can be set, with
// its value words and labels.
//
// The listing is the whole of a usage run, so it is written with fputs and
// padding of our own rather than a hundred formatted prints: the output is
// the same, byte for byte, at a fraction of the instructions.
#include "usage.h"

#include "arguments.h"
#include "printer_paths.h"
#include "qzfiletool.h"
#include "setting_rows.h"

#include <cstring>

namespace {

// Writes text, then spaces up to nWidth columns, as "%-<nWidth>s" would.
void PutPadded(FILE *pStream, const char *pszText, std::size_t nWidth)
{
	static constexpr char kSpaces[] = "                ";
	std::fputs(pszText, pStream);
	const std::size_t nLength = std::strlen(pszText);
	if (nLength < nWidth)
		std::fwrite(kSpaces, 1, nWidth - nLength, pStream);
}

void PutRow(FILE *pStream, const ParamInfo &param, bool bNumber)
{
	std::fputs(" ", pStream);
	PutPadded(pStream, param.pszOption, 6);
	std::fputs(" : ", pStream);
	std::fputs(param.pszKey, pStream);
	std::fputs("\n", pStream);
	if (bNumber)
		std::fputs("   numerical value\n", pStream);
	for (int i = 0; i < param.nItemCount; ++i) {
		std::fputs("   ", pStream);
		PutPadded(pStream, param.ppszValue[i], 9);
		std::fputs(" : ", pStream);
		std::fputs(param.ppszLabel[i], pStream);
		std::fputs("\n", pStream);
	}
}

} // namespace

int PrintUsage(const char *pszProgram, FILE *pStream,
    const qz::PrinterPlace &place)
{
	std::fprintf(pStream, "function list : %s\n", place.szFunc);
	std::fprintf(pStream, "resource file : %s\n", place.szRc);
	std::fprintf(pStream, "\n");
	std::fprintf(pStream, "Usage on %s:\n", place.szName);
	std::fprintf(pStream, "%s <[option command] [setting]>...\n",
	    pszProgram);
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		if (qz::IsSettableRow(nRow, &g_RcInfo))
			PutRow(pStream, g_RcInfo.pParams[nRow],
			    qz::IsNumberRow(nRow, &g_RcInfo));
	}
	std::fputs(" ", pStream);
	PutPadded(pStream, kRcFileOption.data(), 6);
	std::fputs(" \n", pStream);
	std::fputs(" The rc file full path\n", pStream);
	return 0;
}
