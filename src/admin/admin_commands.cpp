// Each subcommand's sequence: what it asks of the layers below, in order.
#include "admin_commands.h"

#include "admin_report.h"
#include "defaults_folder.h"
#include "install.h"
#include "instances.h"
#include "job.h"
#include "printcap_entry.h"
#include "printer_access.h"
#include "printer_check.h"
#include "printer_queue.h"
#include "printer_view.h"
#include "presets.h"
#include "set_options.h"
#include "setup_report.h"
#include "user_defaults.h"

#include "access_repair.h"
#include "defaults_entries.h"

#include <string>
#include <vector>

namespace qzadmin {
namespace {

// Where this command is installed, asked only by what makes or names
// instances: /proc tells, or without it (a chroot that builds an image)
// the path this program was run by.  0, or 1, said.
int Installed(Install *pInstall)
{
	return FindInstall(pInstall) ? 0 :
	    FailOn(1, "cannot find where it is installed: cannot read", qz::kSelf);
}

// A flag's value that must not be empty; 0, or kStatusUsage said.
int NotEmpty(const Invocation &in, unsigned nFlag, const std::string &value,
    const char *pszWhat)
{
	return !in.Has(nFlag) || !value.empty() ? 0 :
	    Fail(kStatusUsage, std::string(pszWhat) + " is empty");
}

const char *FileArg(const Invocation &in, std::size_t i)
{
	return in.args.size() > i ? in.args[i].c_str() : nullptr;
}

std::vector<std::string> Pairs(const Invocation &in)
{
	return {in.args.begin() + 1, in.args.end()};
}

} // namespace

int CmdList(const Invocation &)
{
	Install install;
	const int nStatus = Installed(&install);
	return nStatus != 0 ? nStatus : ListInstances(install);
}

int CmdShow(const Invocation &in)
{
	return ShowPrinter(in.place, {in.Has(kFlagJson), in.filterUser});
}

int CmdGet(const Invocation &in)
{
	return GetValues(in.place, Pairs(in));
}

int CmdSet(const Invocation &in)
{
	if (in.bPreset)
		return SetPreset(in.place, in.preset, Pairs(in), {in.Has(kFlagReset),
		    in.Has(kFlagCheck), in.Has(kFlagJson), in.Has(kFlagNoRepair)});
	return SetOptions(in.place, Pairs(in), {in.Has(kFlagCheck),
	    in.Has(kFlagJson), in.Has(kFlagNoRepair), in.Has(kFlagReset)});
}

int CmdDefaults(const Invocation &in)
{
	return RunDefaults(in.place, Pairs(in), {in.Has(kFlagUser), in.user,
	    in.Has(kFlagReset), in.Has(kFlagCheck), in.Has(kFlagJson),
	    in.filterUser, in.Has(kFlagNoRepair), in.preset});
}

int CmdKeys(const Invocation &in)
{
	return ListKeys(in.place);
}

int CmdValues(const Invocation &in)
{
	return ListValues(in.place, in.args[1]);
}

int CmdAdd(const Invocation &in)
{
	if (in.args.size() == 2)
		return kMisused;  // one file without the other
	Install install;
	const int nStatus = Installed(&install);
	const int nAdded = nStatus != 0 ? nStatus : AddInstance(install,
	    in.place, FileArg(in, 1), FileArg(in, 2),
	    {in.Has(kFlagGroup), in.group, in.Has(kFlagForce)});
	// Where its users keep their own defaults.
	if (nAdded == 0)
		EnsureDefaultsFolderOrWarn(in.args[0]);
	return nAdded;
}

int CmdPrintcap(const Invocation &in)
{
	// A preset's queue prints on its printer's queue: no device of its own.
	if (!in.preset.empty())
		return in.Has(kFlagDevice) ? kMisused : PrintPresetQueueEntry(
		    in.place.szName, in.preset);
	Install install;
	int nStatus = NotEmpty(in, kFlagDevice, in.device, "--device's path");
	if (nStatus == 0)
		nStatus = Installed(&install);
	return nStatus != 0 ? nStatus : PrintPrintcapEntry(install, in.args[0],
	    in.device);
}

int CmdCheck(const Invocation &in)
{
	const int nStatus = NotEmpty(in, kFlagPrintcap, in.printcap,
	    "--printcap's file");
	// Without /proc the filter's place is unknown, not a failure.
	Install install;
	const bool bInstalled = FindInstall(&install);
	return nStatus != 0 ? nStatus : RunCheck(in.place, {in.printcap,
	    in.filterUser, bInstalled ? &install : nullptr});
}

int CmdAccess(const Invocation &in)
{
	Access access;
	const int nStatus = FindAccess(in.Has(kFlagGroup), in.group, &access);
	if (nStatus != 0)
		return nStatus;
	qz::SetupSteps steps;
	(void)qz::RepairAccess(in.place, access, &steps);
	const int nRepaired = SaySteps(steps, in.args[0]);
	qz::SetupSteps tidied;
	(void)qz::TidyDefaults(in.place, in.Has(kFlagPrune), &tidied);
	const int nDefaults = SaySteps(tidied, in.args[0]);
	return nRepaired != 0 ? nRepaired : nDefaults;
}

int CmdJob(const Invocation &in)
{
	return PrintJob(in.place, {in.user, in.options, in.Has(kFlagJson),
	    in.filterUser});
}

int CmdRemove(const Invocation &in)
{
	// The queues are read first: one that cannot be read stops the
	// removal before it starts.
	Install install;
	std::string printcap;
	std::vector<PrintcapEntry> queues;
	int nStatus = NotEmpty(in, kFlagPrintcap, in.printcap,
	    "--printcap's file");
	if (nStatus == 0 && FindQueueEntries(in.args[0], in.printcap, &printcap,
	    &queues) != 0)
		nStatus = FailOn(1, "cannot read", printcap);
	if (nStatus == 0)
		nStatus = Installed(&install);
	const bool bPurge = in.Has(kFlagPurge);
	if (nStatus == 0)
		nStatus = RemoveInstance(install, in.place, bPurge);
	if (nStatus == 0)
		SayQueuesLeft(in.args[0], printcap, queues, bPurge);
	return nStatus;
}

} // namespace qzadmin
