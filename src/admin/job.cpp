// "job": what one print job prints.  The printer's own files are loaded as
// for "show", and the job's layers resolved (job_layers.h): its options,
// its user's own defaults, the rcname rule's file, the printer's file.
// Its lines hold nothing but keys, value words and decimal numbers: a
// filter may pass them to a printer.
#include "job.h"

#include "admin_report.h"
#include "job_json.h"
#include "job_layers.h"
#include "printer_loader.h"
#include "quoting.h"
#include "setting_rows.h"

#include <cstdio>
#include <string>

namespace qzadmin {
namespace {

std::string SettingsFile(const Job &job)
{
	return job.source.choice.UsesNamedFile() ? job.source.choice.szNamed :
	    job.ownSettings;
}

// A file of the job's own user that the job does not read: its user
// should learn why, in the queue's log.  Other users' files are none of
// this job's business, and are not mentioned.
void SaySource(const JobSource &source)
{
	using qz::QueueReason;
	const QueueReason reason = source.choice.reason;
	const bool bOwnFileRefused = reason == QueueReason::kWritable ||
	    reason == QueueReason::kTooLarge ||
	    reason == QueueReason::kNotSettings ||
	    reason == QueueReason::kOtherPrinter ||
	    (reason == QueueReason::kCannotOpen && source.choice.bOwnerKnown);
	if (bOwnFileRefused)
		std::fprintf(stderr, "qzprintconf-admin: job: using the printer's "
		    "own settings file: %s\n", ReasonText(source).c_str());
	const qz::DefaultsState state = source.defaults.state;
	if (state != qz::DefaultsState::kNone && !source.defaults.IsRead())
		std::fprintf(stderr, "qzprintconf-admin: job: not using %s's own "
		    "defaults: %s\n", Printable(source.user).c_str(),
		    DefaultsText(source).c_str());
}

// One line on standard error for each value left out.
void SayLeftOut(const Job &job)
{
	for (const LeftOut &out : job.leftOut)
		std::fprintf(stderr, "qzprintconf-admin: job: %s\n",
		    LeftOutText(job, out).c_str());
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

void PrintLines(const Job &job)
{
	std::string lines;
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (job.aPrinted[nRow].bSet)
			lines += std::string(g_RcInfo.pParams[nRow].pszKey) + "=" +
			    job.aPrinted[nRow].value + "\n";
	}
	std::fputs(lines.c_str(), stdout);
}

} // namespace

int PrintJob(const std::string &name, const JobFlags &flags)
{
	qz::PrinterFiles files{};
	const int nStatus = qz::LoadPrinter(name, nullptr, &g_RcInfo, &files);
	if (nStatus != 0)
		return nStatus;
	Job job;
	job.ownSettings = files.szDefaultRc;
	qz::FilterUser reader(flags.filterUser.c_str());
	ResolveJob(flags.user, flags.options, &reader, &job);
	const std::string unknown = UnknownReaderText(reader);
	if (!unknown.empty())
		std::fprintf(stderr, "qzprintconf-admin: job: warning: %s\n",
		    unknown.c_str());
	SaySource(job.source);
	SayLeftOut(job);
	if (flags.bJson)
		PrintJson(name, job);
	else
		PrintLines(job);
	if (std::fflush(stdout) != 0)
		return Fail(1, "job: cannot write the options");
	return 0;
}

} // namespace qzadmin
