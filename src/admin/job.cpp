// "job": what one print job prints.  The printer's own files are loaded as
// for "show"; the settings file the job reads is chosen by the rule of
// queue_settings.h; every value is checked against the capability file as
// a command-line pair is, falling back to the printer's own value; then the
// job's own options (LPRng's -Z) go over it.  Its lines hold nothing but
// keys, value words and decimal numbers: a filter may pass them to a
// printer.
#include "job.h"

#include "admin_report.h"
#include "job_options.h"
#include "job_source.h"
#include "option_rows.h"
#include "printer_loader.h"
#include "quoting.h"
#include "setting_rows.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace qzadmin {
namespace {

// Where a printed value, or a value left out, comes from.
enum class From { kSettings, kOwn, kJob };

const char *FromName(From from)
{
	switch (from) {
	case From::kSettings:
		return "settings";
	case From::kOwn:
		return "own";
	case From::kJob:
		return "job";
	}
	return "";
}

struct Printed {
	bool bSet = false;
	std::string value;
	From from = From::kSettings;
};

struct LeftOut {
	From from;
	int nRow;           // -1 for a job option without a known key
	std::string value;  // a file's value, or the job option as given
	bool bValue;        // false: the file has no value word for the row
	std::string why;
};

struct Job {
	std::string ownSettings;
	JobSource source;
	Printed aPrinted[QZ_PARAM_COUNT];
	std::vector<LeftOut> leftOut;
};

// A record's value of a row as text; false when a choice row has no value
// word selected (the file lacks the key, or its word is not one).
bool RecordValue(int nRow, const RcInfo &record, std::string *pValue)
{
	const ParamInfo &param = record.pParams[nRow];
	if (qz::IsNumberRow(nRow, &record)) {
		*pValue = std::to_string(param.nValue);
		return true;
	}
	const char *pszWord = GetParamValueString(param.pszKey, &record);
	if (pszWord == nullptr)
		return false;
	*pValue = pszWord;
	return true;
}

// Why a value cannot be printed, checked as the tool checks a pair; empty
// when it can.  A row the command line cannot set (Language) only needs a
// permitted word.
std::string Problem(int nRow, const std::string &value)
{
	if (qz::IsSettableRow(nRow, &g_RcInfo))
		return CheckValue(nRow, value).message;
	const int nChoice = FindParamItem(nRow, value.c_str(), &g_RcInfo);
	if (nChoice >= 0 && g_RcInfo.pParams[nRow].nEnable[nChoice] == 1)
		return "";
	return std::string(g_RcInfo.pParams[nRow].pszKey) + ": " + Quoted(value) +
	    " is not permitted";
}

// Takes a row's value from a record, or says why not; true when taken.
bool TakeValue(int nRow, const RcInfo &record, From from, Job *pJob)
{
	std::string value;
	if (!RecordValue(nRow, record, &value)) {
		pJob->leftOut.push_back({from, nRow, "", false,
		    std::string(g_RcInfo.pParams[nRow].pszKey) +
		    ": missing, or not one of its value words"});
		return false;
	}
	std::string why = Problem(nRow, value);
	if (!why.empty()) {
		pJob->leftOut.push_back({from, nRow, value, true, std::move(why)});
		return false;
	}
	pJob->aPrinted[nRow] = {true, value, from};
	return true;
}

// The values of the settings file the job reads, each checked, with the
// printer's own value where the file's fails.
void TakeSettings(const RcInfo *pChosen, Job *pJob)
{
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (pChosen == nullptr) {
			(void)TakeValue(nRow, g_RcInfo, From::kSettings, pJob);
		} else if (!TakeValue(nRow, *pChosen, From::kSettings, pJob)) {
			(void)TakeValue(nRow, g_RcInfo, From::kOwn, pJob);
		}
	}
}

// The job's own options over the settings; a refused one is left out.
void TakeJobOptions(const std::string &list, Job *pJob)
{
	for (JobItem &item : ReadJobOptions(list)) {
		if (item.why.empty())
			pJob->aPrinted[item.nRow] = {true, std::move(item.value),
			    From::kJob};
		else
			pJob->leftOut.push_back({From::kJob, item.nRow,
			    std::move(item.text), true, std::move(item.why)});
	}
}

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
}

// One line on standard error for each value left out.
void SayLeftOut(const Job &job)
{
	for (const LeftOut &out : job.leftOut) {
		const std::string where = out.from == From::kJob ?
		    "the job's options" : Escaped(out.from == From::kOwn ?
			job.ownSettings : SettingsFile(job));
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
		json += "\"file\": " + JsonString(out.from == From::kOwn ?
		    job.ownSettings : SettingsFile(job)) + ", \"key\": " +
		    JsonString(g_RcInfo.pParams[out.nRow].pszKey) + ", \"value\": " +
		    (out.bValue ? JsonValue(out.nRow, out.value) : "null");
	}
	return json + ", \"why\": " + JsonString(out.why) + "}";
}

void PrintJson(const std::string &name, const Job &job)
{
	const JobSource &source = job.source;
	std::string json = "{\"printer\": " + JsonString(name) + ", \"user\": " +
	    (source.user.empty() ? "null" : JsonString(source.user)) +
	    ", \"settings_file\": " + JsonString(SettingsFile(job)) +
	    ", \"source\": " + (source.choice.UsesNamedFile() ? "\"user\"" :
		"\"own\"") + ", \"reason\": \"" + ReasonCode(source.choice.reason) +
	    "\", \"why\": " + JsonString(ReasonText(source)) + ", \"options\": [";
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
	ChooseJobSource(g_RcInfo, flags.user, &job.source);
	const qz::QueueChoice &choice = job.source.choice;
	TakeSettings(choice.UsesNamedFile() ? &choice.record : nullptr, &job);
	TakeJobOptions(flags.options, &job);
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
