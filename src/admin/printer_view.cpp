// "show" and "get": a printer's options as the tool sees them, read with
// the store from the printer's capability and settings files.
#include "admin.h"

#include "printer_files.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace qzadmin {
namespace {

// Loads the printer's two files into the store; returns a status.
int LoadNamedPrinter(const std::string &name, std::string *pRcPath)
{
	PrinterFiles files{};
	const int nStatus = LoadPrinter(name, nullptr, nullptr, &g_RcInfo,
	    &files);
	*pRcPath = files.szDefaultRc;
	return nStatus;
}

std::string ChoiceLine(const ParamInfo &param)
{
	std::string line;
	for (int i = 0; i < param.nItemCount; ++i) {
		const bool bCurrent = i == param.nIndex;
		if (param.nEnable[i] != 1 && !bCurrent)
			continue;
		line += bCurrent ? " *" : " ";
		line += param.ppszValue[i];
		if (param.nEnable[i] != 1)
			line += "(not permitted)";
	}
	return line;
}

} // namespace

int ShowPrinter(const std::string &name)
{
	std::string rcPath;
	const int nStatus = LoadNamedPrinter(name, &rcPath);
	if (nStatus != 0)
		return nStatus;
	std::printf("Printer: %s\nSettings file: %s\nSection: %s\n", name.c_str(),
	    rcPath.c_str(), g_RcInfo.szSection);
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		const ParamInfo &param = g_RcInfo.pParams[nRow];
		std::string head = param.pszKey;
		if (param.pszOption != nullptr)
			head += std::string(" (") + param.pszOption + ")";
		if (GetParamType(nRow, &g_RcInfo) == PARAM_TYPE_RANGE)
			std::printf("%s: %d..%d, current %d\n", head.c_str(),
			    param.nMin, param.nMax, param.nValue);
		else
			std::printf("%s:%s\n", head.c_str(), ChoiceLine(param).c_str());
	}
	return 0;
}

int GetValue(const std::string &name, const std::string &key)
{
	std::string rcPath;
	const int nStatus = LoadNamedPrinter(name, &rcPath);
	if (nStatus != 0)
		return nStatus;
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		const ParamInfo &param = g_RcInfo.pParams[nRow];
		if (key != param.pszKey)
			continue;
		if (GetParamType(nRow, &g_RcInfo) == PARAM_TYPE_RANGE) {
			std::printf("%d\n", param.nValue);
			return 0;
		}
		const char *pszWord = GetParamValueString(param.pszKey, &g_RcInfo);
		if (pszWord == nullptr)
			return Fail(1, "no value selected for " + key);
		std::printf("%s\n", pszWord);
		return 0;
	}
	return Fail(kStatusUsage, "unknown key: " + key);
}

} // namespace qzadmin
