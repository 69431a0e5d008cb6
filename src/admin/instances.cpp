// "list", "add" and "remove": their words and their order.  The links
// themselves are the setup layer's (instance_links.h, instance_list.h).
#include "instances.h"

#include "admin_files.h"
#include "admin_report.h"
#include "change_log.h"
#include "printer_access.h"
#include "printer_check.h"
#include "setup_report.h"

#include "instance_links.h"
#include "instance_list.h"
#include "printer_assembly.h"
#include "printer_purge.h"
#include "rcname_settle.h"

#include "printer_name.h"
#include "quoting.h"

#include <cstdio>
#include <vector>

namespace qzadmin {

using qz::Escaped;
using qz::PrinterPlace;
using qz::Printable;
namespace {

// Reads both files once, checks those very bytes with the store, and
// prepares what is installed: the capability file as read, the settings
// file as the store writes what it read.  *pSection is the settings file's
// own section name when it was not the printer's.
int PreparePrinterFiles(const std::string &name, const char *pszFunc,
    const char *pszRc, bool bForce, std::string *pFunc, std::string *pRc,
    std::string *pSection)
{
	std::string rcText;
	int nStatus = ReadInputFile(pszFunc, pFunc);
	if (nStatus == 0)
		nStatus = ReadInputFile(pszRc, &rcText);
	if (nStatus == 0)
		nStatus = qz::TakePrinterName(name, &g_RcInfo);
	// A settings file given in its place has no known key in such a
	// section.
	std::vector<Finding> findings;
	int nKnown = 0;
	if (nStatus == 0)
		nStatus = CheckCapabilityText(pszFunc, *pFunc, &findings, &nKnown);
	if (nStatus != 0)
		return nStatus;
	if (nKnown == 0)
		return Fail(kStatusUsage, Escaped(pszFunc) + " is not a "
		    "capability file: it has no [SelectionItem] section with a "
		    "known key (were the two files given in the wrong order?)");
	if (!findings.empty() && !bForce) {
		PrintFindings(findings);
		return Fail(kStatusUsage, Escaped(pszFunc) + ": the tool cannot "
		    "use the lines above as written; mend them, or give --force");
	}
	const DataSource source{-1, rcText.data(), rcText.size(), pszRc};
	nStatus = LoadRcSource(&source, &g_RcInfo, nullptr);
	if (nStatus != 0)
		return nStatus;
	if (name != g_RcInfo.szSection) {
		*pSection = g_RcInfo.szSection;
		std::snprintf(g_RcInfo.szSection, QZ_NAME_SIZE, "%s", name.c_str());
	}
	char szText[QZ_RC_TEXT_SIZE];
	const int nLength = FormatRcFile(szText, sizeof szText, &g_RcInfo);
	if (nLength < 0)
		return Fail(1, Escaped(pszRc) + " has no valid value for some "
		    "option");
	pRc->assign(szText, static_cast<std::size_t>(nLength));
	return 0;
}

// Installs the printer from the two files, refusing to replace anything;
// returns a status.
int InstallPrinterFiles(const PrinterPlace &place, const char *pszFunc,
    const char *pszRc, const AddFlags &flags)
{
	const std::string name = place.szName;
	Access access;
	std::string func, rc, section;
	int nStatus = FindAccess(flags.bGroup, flags.group, &access);
	if (nStatus == 0)
		nStatus = PreparePrinterFiles(name, pszFunc, pszRc, flags.bForce,
		    &func, &rc, &section);
	if (nStatus == 0) {
		qz::SetupSteps steps;
		(void)qz::InstallPrinter(place, func, rc, access, &steps);
		nStatus = SaySteps(steps, name);
	}
	if (nStatus != 0)
		return nStatus;
	qz::SendRecord({name + ": added from " + Escaped(pszFunc) +
	    " and " + Escaped(pszRc)});
	if (!section.empty())
		std::printf("section [%s] of %s renamed to [%s]\n",
		    Printable(section).c_str(), Escaped(pszRc).c_str(),
		    name.c_str());
	std::printf("created %s\ninstalled %s\ninstalled %s\n",
	    Escaped(place.szFolder).c_str(), Escaped(place.szFunc).c_str(),
	    Escaped(place.szRc).c_str());
	return 0;
}

// Takes the printer this run installed out again, warnings said.
void Withdraw(const PrinterPlace &place)
{
	qz::SetupSteps steps;
	(void)qz::WithdrawPrinter(place, &steps);
	(void)SaySteps(steps, place.szName);
}

// Puts the printer's files in place from the two files given, or, without
// them, requires those already in place; returns a status.
int PutPrinterFiles(const PrinterPlace &place, const char *pszFuncFile,
    const char *pszRcFile, const AddFlags &flags)
{
	if (pszFuncFile != nullptr)
		return InstallPrinterFiles(place, pszFuncFile, pszRcFile, flags);
	qz::SetupSteps steps;
	(void)qz::RequirePrinterFiles(place, &steps);
	return SaySteps(steps, place.szName);
}

} // namespace

int ListInstances(const Install &install)
{
	std::vector<std::string> names;
	qz::SetupSteps steps;
	(void)qz::ListInstances(install, &names, &steps);
	// Standard output stays one instance a line for the scripts and the
	// completion that read it; printers without one are warnings.
	for (const std::string &name : names)
		std::printf("%s\n", Escaped(name).c_str());
	return SaySteps(steps, "");
}

int AddInstance(const Install &install, const PrinterPlace &place,
    const char *pszFuncFile, const char *pszRcFile, const AddFlags &flags)
{
	qz::SetupSteps checked;
	(void)qz::CheckNewInstance(install, place, &checked);
	qz::MadeForInstance made;
	made.bInstalled = pszFuncFile != nullptr;
	int nStatus = SaySteps(checked, place.szName);
	if (nStatus == 0)
		nStatus = PutPrinterFiles(place, pszFuncFile, pszRcFile, flags);
	if (nStatus != 0)
		return nStatus;
	// The rcname file is root's before any user's setting run can make it
	// theirs.
	bool bCreated = false;
	qz::SetupSteps settled;
	(void)qz::SettleSlot(place, &settled, &bCreated);
	nStatus = SaySteps(settled, place.szName);
	if (nStatus != 0) {
		if (made.bInstalled)
			Withdraw(place);
		return nStatus;
	}
	if (bCreated)
		made.rcname = place.szRcname;
	qz::SetupSteps linked;
	(void)qz::LinkInstance(install, place, made, &linked);
	return SaySteps(linked, place.szName);
}

int RemoveInstance(const Install &install, const PrinterPlace &place,
    bool bPurge)
{
	qz::SetupSteps steps;
	if (qz::UnlinkInstance(install, place, bPurge, &steps) == 0 && bPurge)
		(void)qz::PurgePrinter(place, &steps);
	return SaySteps(steps, place.szName);
}

} // namespace qzadmin
