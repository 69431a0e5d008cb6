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
using qz::JsonString;
using qz::LayerFile;
using qz::LeftOut;
using qz::Printable;
using qz::Printed;
namespace {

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

} // namespace

std::string JsonDefaults(const JobSource &source)
{
	if (!source.bUser)
		return "null";
	const qz::OwnDefaults &defaults = source.defaults;
	return "{\"file\": " + JsonString(defaults.szPath) + ", \"state\": \"" +
	    DefaultsCode(defaults.state) + "\", \"why\": " +
	    JsonString(DefaultsText(source)) + "}";
}

std::string JsonPrinted(const Job &job)
{
	// A filter may ask for this on every job: built in place, in one
	// buffer.
	std::string json;
	json.reserve(64 * QZ_PARAM_COUNT);
	json += '[';
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		const Printed &printed = job.aPrinted[nRow];
		if (!printed.bSet)
			continue;
		if (json.size() > 1)
			json += ", ";
		json += "{\"key\": ";
		json += JsonString(g_RcInfo.pParams[nRow].pszKey);
		json += ", \"value\": ";
		json += JsonValue(nRow, printed.value);
		json += ", \"from\": \"";
		json += FromName(printed.from);
		json += "\"}";
	}
	json += ']';
	return json;
}

std::string JsonDropped(const Job &job)
{
	std::string json = "[";
	const char *pszSeparator = "";
	for (const LeftOut &out : job.leftOut) {
		json += pszSeparator + JsonLeftOut(job, out);
		pszSeparator = ", ";
	}
	return json + "]";
}

std::string DefaultsValue(const qz::OwnDefaults &defaults, int nRow)
{
	if (!defaults.abSet[nRow])
		return "";
	const ParamInfo &param = defaults.record.pParams[nRow];
	if (qz::IsNumberRow(nRow, &defaults.record))
		return std::to_string(param.nValue);
	const char *pszWord = GetParamValueString(param.pszKey, &defaults.record);
	return pszWord != nullptr ? pszWord : "";
}

std::string DefaultsKeysText(const qz::OwnDefaults &defaults)
{
	std::string list;
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (defaults.abSet[nRow])
			list += (list.empty() ? "" : " ") +
			    std::string(g_RcInfo.pParams[nRow].pszKey) + "=" +
			    Printable(DefaultsValue(defaults, nRow));
	}
	return list.empty() ? "none" : list;
}

std::string JsonDefaultsKeys(const qz::OwnDefaults &defaults)
{
	std::string json = "{";
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (!defaults.abSet[nRow])
			continue;
		const std::string value = DefaultsValue(defaults, nRow);
		json += (json.size() > 1 ? ", " : "") +
		    JsonString(g_RcInfo.pParams[nRow].pszKey) + ": " +
		    (qz::IsNumberRow(nRow, &g_RcInfo) ? value : JsonString(value));
	}
	return json + "}";
}

} // namespace qzadmin
