// A job's layers in JSON and in words (job_json.h).
#include "job_json.h"

#include "quoting.h"
#include "setting_rows.h"

namespace qzadmin {

using qz::DefaultsCode;
using qz::DefaultsText;
using qz::From;
using qz::FromName;
using qz::Job;
using qz::JobSource;
using qz::LayerFile;
using qz::LeftOut;
using qz::Printable;
using qz::Printed;
namespace {

// A number row's value is a number already in plain decimal.
void WriteValue(JsonWriter &json, const RcInfo &printer, int nRow,
    const std::string &value)
{
	// The kind decides the quoting: a number row's "2" goes in bare as 2, a word such as "Thick"
	// is quoted. Raw() checks nothing, so a number row must not come here with an empty value.
	if (qz::IsNumberRow(nRow, &printer))
		json.Raw(value);
	else
		json.String(value);
}

void WriteLeftOut(JsonWriter &json, const RcInfo &printer, const Job &job,
    const LeftOut &out)
{
	json.Object().Key("from").String(FromName(out.from));
	// An item of the job's own options is written without file or key, so out.nRow is used as an
	// index only in the other branch, where it must be a valid table row.
	if (out.from == From::kJob) {
		json.Key("item").String(out.value);
	} else {
		json.Key("file").String(LayerFile(job, out.from))
		    .Key("key").String(printer.pParams[out.nRow].pszKey)
		    .Key("value");
		// No value at all is written as null, which keeps it apart from a value that is an empty
		// string.
		if (out.bValue)
			WriteValue(json, printer, out.nRow, out.value);
		else
			json.Null();
	}
	json.Key("why").String(out.why).End();
}

} // namespace

void WriteDefaults(JsonWriter &json, const JobSource &source)
{
	if (!source.bUser) {
		json.Null();
		return;
	}
	const qz::OwnDefaults &defaults = source.defaults;
	json.Object().Key("file").String(defaults.szPath)
	    .Key("state").String(DefaultsCode(defaults.state))
	    .Key("why").String(DefaultsText(source)).End();
}

void WritePreset(JsonWriter &json, const Job &job)
{
	const qz::JobPreset &preset = job.preset;
	// Decided by whether the file was read, not by whether a name is set: a preset named but not
	// read gives null too.
	if (!preset.file.IsRead()) {
		json.Null();
		return;
	}
	json.Object().Key("name").String(preset.name)
	    .Key("scope").String(preset.bUser ? "user" : "printer")
	    .Key("path").String(preset.file.szPath).End();
}

void WritePrinted(JsonWriter &json, const RcInfo &printer, const Job &job)
{
	json.Array();
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		// aPrinted and pParams are indexed by the same row number, so their order must agree. Rows
		// not set are skipped, and the array may be shorter than the table.
		const Printed &printed = job.aPrinted[nRow];
		if (!printed.bSet)
			continue;
		json.Object().Key("key").String(printer.pParams[nRow].pszKey)
		    .Key("value");
		WriteValue(json, printer, nRow, printed.value);
		json.Key("from").String(FromName(printed.from)).End();
	}
	json.End();
}

void WriteDropped(JsonWriter &json, const RcInfo &printer, const Job &job)
{
	json.Array();
	for (const LeftOut &out : job.leftOut)
		WriteLeftOut(json, printer, job, out);
	json.End();
}

void WriteDefaultsKeys(JsonWriter &json, const RcInfo &printer,
    const qz::OwnDefaults &defaults)
{
	json.Object();
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (!defaults.abSet[nRow])
			continue;
		json.Key(printer.pParams[nRow].pszKey);
		// The kind is judged twice: by the printer's record here for the quoting, by
		// defaults.record in DefaultsValue() for the text. Both must agree on a row, or a word
		// would be written without quotes.
		WriteValue(json, printer, nRow, DefaultsValue(defaults, nRow));
	}
	json.End();
}

std::string DefaultsValue(const qz::OwnDefaults &defaults, int nRow)
{
	if (!defaults.abSet[nRow])
		return "";
	const ParamInfo &param = defaults.record.pParams[nRow];
	if (qz::IsNumberRow(nRow, &defaults.record))
		return std::to_string(param.nValue);
	// A null word becomes "", since building a std::string from a null pointer is undefined.
	const char *pszWord = GetParamValueString(param.pszKey, &defaults.record);
	return pszWord != nullptr ? pszWord : "";
}

std::string DefaultsKeysText(const RcInfo &printer,
    const qz::OwnDefaults &defaults)
{
	std::string list;
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (defaults.abSet[nRow])
			list += (list.empty() ? "" : " ") +
			    std::string(printer.pParams[nRow].pszKey) + "=" +
			    Printable(DefaultsValue(defaults, nRow));
	}
	return list.empty() ? "none" : list;
}

} // namespace qzadmin
