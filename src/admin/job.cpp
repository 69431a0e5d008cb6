// "job": what one print job prints, as the print filter resolves it
// (job_run.h): its options, its user's own defaults, the rcname rule's
// file, the printer's file.  Its lines hold nothing but keys, value words
// and decimal numbers: a filter may pass them to a printer.
#include "job.h"

#include "admin_report.h"
#include "job_json.h"
#include "job_run.h"
#include "quoting.h"

#include <cstdio>
#include <string>

namespace qzadmin {

using qz::Job;
using qz::JobSource;
using qz::JsonString;
using qz::ReasonCode;
using qz::ReasonText;
namespace {

std::string SettingsFile(const Job &job)
{
	return job.source.choice.UsesNamedFile() ? job.source.choice.szNamed :
	    job.ownSettings;
}

void PrintJson(const std::string &name, const Job &job)
{
	const JobSource &source = job.source;
	std::string json = "{\"printer\": " + JsonString(name) + ", \"user\": " +
	    (source.user.empty() ? "null" : JsonString(source.user)) +
	    ", \"settings_file\": " + JsonString(SettingsFile(job)) +
	    ", \"source\": " + (source.choice.UsesNamedFile() ? "\"user\"" :
		"\"own\"") + ", \"reason\": \"" + ReasonCode(source.choice.reason) +
	    "\", \"why\": " + JsonString(ReasonText(source)) + ", \"defaults\": " +
	    JsonDefaults(source) + ", \"options\": " + JsonPrinted(job) +
	    ", \"dropped\": " + JsonDropped(job);
	std::printf("%s}\n", json.c_str());
}

} // namespace

int PrintJob(const std::string &name, const JobFlags &flags)
{
	Job job;
	qz::FilterUser reader(flags.filterUser.c_str());
	const int nStatus = qz::LoadJob(name, flags.user, flags.options, &reader,
	    &job);
	if (nStatus != 0)
		return nStatus;
	for (const std::string &note : qz::JobNotes(job, reader))
		std::fputs(note.c_str(), stderr);
	if (flags.bJson)
		PrintJson(name, job);
	else
		std::fputs(qz::JobLines(job).c_str(), stdout);
	if (std::fflush(stdout) != 0)
		return Fail(1, "job: cannot write the options");
	return 0;
}

} // namespace qzadmin
