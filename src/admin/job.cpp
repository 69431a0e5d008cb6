// "job": what one print job prints.  The printer's own files are loaded as
// for "show", and the job's layers resolved (job_layers.h): its options,
// its user's own defaults, the rcname rule's file, the printer's file.
// Its lines hold nothing but keys, value words and decimal numbers: a
// filter may pass them to a printer.
#include "job.h"

#include "admin_report.h"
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
	for (const LeftOut &out : job.leftOut) {
		const std::string where = out.from == From::kJob ?
		    "the job's options" : Escaped(LayerFile(job, out.from));
		std::fprintf(stderr, "qzprintconf-admin: job: left out of %s: %s\n",
		    where.c_str(), out.why.c_str());
	}
}

std::string JsonValue(int nRow, const std::string &value)
{
	return qz::IsNumberRow(nRow, &g_RcInfo) ? value : JsonString(value);
}

std::string JsonLeftOut(const Job &job, const LeftOut &out)
{
	std::string json = std::string("{\"from\": \"") + FromName(out.from) +
	    "\", ";
	if (out.from == From::kJob) {
		json += "\"item\": " + JsonString(out.value);
	} else {
		json += "\"file\": " + JsonString(LayerFile(job, out.from)) +
		    ", \"key\": " +
		    JsonString(g_RcInfo.pParams[out.nRow].pszKey) + ", \"value\": " +
		    (out.bValue ? JsonValue(out.nRow, out.value) : "null");
	}
	return json + ", \"why\": " + JsonString(out.why) + "}";
}

// The user's own defaults file: null for a job without a known user.
std::string JsonDefaults(const JobSource &source)
{
	if (!source.bUser)
		return "null";
	const qz::OwnDefaults &defaults = source.defaults;
	return "{\"file\": " + JsonString(defaults.szPath) + ", \"state\": \"" +
	    DefaultsCode(defaults.state) + "\", \"why\": " +
	    JsonString(DefaultsText(source)) + "}";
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
	    JsonDefaults(source) + ", \"options\": [";
	const char *pszSeparator = "";
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		const Printed &printed = job.aPrinted[nRow];
		if (!printed.bSet)
			continue;
		json += std::string(pszSeparator) + "{\"key\": " +
		    JsonString(g_RcInfo.pParams[nRow].pszKey) + ", \"value\": " +
		    JsonValue(nRow, printed.value) + ", \"from\": \"" +
		    FromName(printed.from) + "\"}";
		pszSeparator = ", ";
	}
	json += "], \"dropped\": [";
	pszSeparator = "";
	for (const LeftOut &out : job.leftOut) {
		json += pszSeparator + JsonLeftOut(job, out);
		pszSeparator = ", ";
	}
	std::printf("%s]}\n", json.c_str());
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
