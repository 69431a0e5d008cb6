// "job": what one print job prints, as the print filter resolves it
// (job_run.h): its options, its user's own defaults, the rcname rule's
// file, the printer's file.  Its lines hold nothing but keys, value words
// and decimal numbers: a filter may pass them to a printer.
#include "job.h"

#include "admin_report.h"
#include "job_json.h"
#include "job_run.h"

#include <cstdio>
#include <string>

namespace qzadmin {

using qz::Job;
using qz::JobSource;
using qz::ReasonCode;
using qz::ReasonText;
namespace {

std::string SettingsFile(const Job &job)
{
	return job.source.choice.UsesNamedFile() ? job.source.choice.szNamed :
	    job.ownSettings;
}

void PrintJson(const std::string &name, const RcInfo &printer,
    const Job &job)
{
	const JobSource &source = job.source;
	// A filter may ask for this on every job: built in one buffer.
	JsonWriter json;
	json.Reserve(128 * QZ_PARAM_COUNT);
	json.Object().Key("printer").String(name)
	    .Key("user").StringOrNull(source.user)
	    .Key("settings_file").String(SettingsFile(job))
	    .Key("source").String(source.choice.UsesNamedFile() ? "user" : "own")
	    .Key("reason").String(ReasonCode(source.choice.reason))
	    .Key("why").String(ReasonText(source))
	    .Key("defaults");
	WriteDefaults(json, source);
	json.Key("options");
	WritePrinted(json, printer, job);
	json.Key("dropped");
	WriteDropped(json, printer, job);
	json.Key("preset");
	WritePreset(json, job);
	json.End();
	std::printf("%s\n", json.Text().c_str());
}

} // namespace

int PrintJob(const qz::PrinterPlace &place, const JobFlags &flags)
{
	Job job;
	qz::FilterUser reader(flags.filterUser.c_str());
	const int nStatus = qz::LoadJob(place, flags.user, flags.options, &reader,
	    &g_RcInfo, &job);
	if (nStatus != 0)
		return nStatus;
	for (const std::string &note : qz::JobNotes(job, reader))
		std::fputs(note.c_str(), stderr);
	if (flags.bJson)
		PrintJson(place.szName, g_RcInfo, job);
	else
		std::fputs(qz::JobLines(g_RcInfo, job).c_str(), stdout);
	if (std::fflush(stdout) != 0)
		return Fail(1, "job: cannot write the options");
	return 0;
}

} // namespace qzadmin
