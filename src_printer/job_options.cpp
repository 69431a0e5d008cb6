// A job's own options, read from LPRng's "-Z" text.
#include "job_options.h"

#include "blanks.h"
#include "row_values.h"
#include "quoting.h"
#include "setting_rows.h"
#include "standard_names.h"

#include <cstdlib>
#include <string_view>

namespace qz {
namespace {

JobItem ReadItem(const RcInfo &printer, std::string_view text)
{
	JobItem item;
	item.text = std::string(text);
	const std::size_t nEquals = text.find('=');
	if (nEquals == std::string_view::npos) {
		item.why = "expected KEY=VALUE: " + Quoted(item.text);
		return item;
	}
	const std::string key(WithoutBlanks(text.substr(0, nEquals)));
	const std::string given(WithoutBlanks(text.substr(nEquals + 1)));
	std::string value;
	// The printer's own keys first; then the names CUPS users type.
	int nRow = FindRowLoose(printer, key);
	if (nRow >= 0) {
		value = LooseValue(printer, nRow, given);
	} else if (MapStandardName(printer, key, given, &nRow, &value,
	    &item.why)) {
		if (nRow < 0)
			return item;
	} else {
		item.why = "unknown key: " + Quoted(key);
		return item;
	}
	const Verdict verdict = CheckValue(printer, nRow, value);
	if (verdict.nStatus != 0) {
		item.why = verdict.message;
		return item;
	}
	item.nRow = nRow;
	// "+5" and "005" pass the check as the tool reads them; a filter gets
	// plain decimal.
	item.value = IsNumberRow(nRow, &printer) ?
	    std::to_string(std::strtol(value.c_str(), nullptr, 10)) : value;
	return item;
}

} // namespace

std::vector<JobItem> ReadJobOptions(const RcInfo &printer,
    const std::string &list)
{
	std::vector<JobItem> items;
	std::string_view rest = list;
	while (!rest.empty()) {
		const std::size_t nComma = rest.find(',');
		const std::string_view text = WithoutBlanks(rest.substr(0, nComma));
		if (!text.empty())
			items.push_back(ReadItem(printer, text));
		if (nComma == std::string_view::npos)
			break;
		rest.remove_prefix(nComma + 1);
	}
	return items;
}

} // namespace qz
