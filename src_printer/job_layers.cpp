// The layers of one print job (job_layers.h), each value checked as the
// tool checks a pair.
#include "job_layers.h"

#include "job_options.h"
#include "row_values.h"
#include "quoting.h"
#include "setting_rows.h"

#include <utility>

namespace qz {
namespace {

// A record's value of a row as text; false when a choice row has no value
// word selected (the file lacks the key, or its word is not one).
bool RecordValue(int nRow, const RcInfo &record, std::string *pValue)
{
	const ParamInfo &param = record.pParams[nRow];
	if (IsNumberRow(nRow, &record)) {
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
std::string Problem(const RcInfo &printer, int nRow, const std::string &value)
{
	if (IsSettableRow(nRow, &printer))
		return CheckValue(printer, nRow, value).message;
	const int nChoice = FindParamItem(nRow, value.c_str(), &printer);
	if (nChoice >= 0 && printer.pParams[nRow].nEnable[nChoice] == 1)
		return "";
	return std::string(printer.pParams[nRow].pszKey) + ": " + Quoted(value) +
	    " is not permitted";
}

// Takes a row's value from a record, or says why not, checked against
// the printer's; true when taken.
bool TakeValue(const RcInfo &printer, int nRow, const RcInfo &record,
    From from, Job *pJob)
{
	std::string value;
	if (!RecordValue(nRow, record, &value)) {
		pJob->leftOut.push_back({from, nRow, "", false,
		    std::string(printer.pParams[nRow].pszKey) +
		    ": missing, or not one of its value words"});
		return false;
	}
	std::string why = Problem(printer, nRow, value);
	if (!why.empty()) {
		pJob->leftOut.push_back({from, nRow, value, true, std::move(why)});
		return false;
	}
	pJob->aPrinted[nRow] = {true, value, from};
	return true;
}

// Each row from the highest file layer that gives it a value that passes.
void TakeFiles(const RcInfo &printer, Job *pJob)
{
	const JobSource &source = pJob->source;
	const OwnDefaults &defaults = source.defaults;
	const OwnDefaults &preset = pJob->preset.file;
	const bool bNamed = source.choice.UsesNamedFile();
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (preset.IsRead() && preset.abSet[nRow] &&
		    TakeValue(printer, nRow, preset.record, From::kPreset, pJob))
			continue;
		if (defaults.IsRead() && defaults.abSet[nRow] &&
		    TakeValue(printer, nRow, defaults.record, From::kDefaults, pJob))
			continue;
		if (bNamed && TakeValue(printer, nRow, source.choice.record,
		    From::kRcname, pJob))
			continue;
		(void)TakeValue(printer, nRow, printer, From::kPrinter, pJob);
	}
}

// The job's own options over the files; a refused one is left out.
void TakeJobOptions(const RcInfo &printer, const std::string &list,
    Job *pJob)
{
	for (JobItem &item : ReadJobOptions(printer, list)) {
		if (item.why.empty())
			pJob->aPrinted[item.nRow] = {true, std::move(item.value),
			    From::kJob};
		else
			pJob->leftOut.push_back({From::kJob, item.nRow,
			    std::move(item.text), true, std::move(item.why)});
	}
}

} // namespace

const char *FromName(From from)
{
	switch (from) {
	case From::kJob:
		return "job";
	case From::kPreset:
		return "preset";
	case From::kDefaults:
		return "defaults";
	case From::kRcname:
		return "rcname";
	case From::kPrinter:
		return "printer";
	}
	return "";
}

void ResolveJob(const PrinterPlace &place, const RcInfo &printer,
    const std::string &user, const std::string &options, FilterUser *pReader,
    Job *pJob)
{
	ChooseJobSource(place, printer, user, pReader, &pJob->source);
	// "preset=NAME" is no key of the printer's: it goes before the items
	// are read as keys, and what is wrong with it is said as an item's.
	JobPreset &preset = pJob->preset;
	const std::string items = TakePresetItems(options, &preset.name,
	    &preset.bAsked);
	FindJobPreset(place, printer, pJob->source, pReader, &preset);
	for (std::string &why : preset.why)
		pJob->leftOut.push_back({From::kJob, -1, "preset=" + preset.name,
		    true, std::move(why)});
	TakeFiles(printer, pJob);
	TakeJobOptions(printer, items, pJob);
}

std::string LayerFile(const Job &job, From from)
{
	switch (from) {
	case From::kJob:
		return "";
	case From::kPreset:
		return job.preset.file.szPath;
	case From::kDefaults:
		return job.source.defaults.szPath;
	case From::kRcname:
		return job.source.choice.szNamed;
	case From::kPrinter:
		return job.ownSettings;
	}
	return "";
}

std::string LeftOutText(const Job &job, const LeftOut &out)
{
	return "left out of " + (out.from == From::kJob ?
	    std::string("the job's options") : Escaped(LayerFile(job, out.from))) +
	    ": " + out.why;
}

} // namespace qz
