// The report of an options change (options_report.h).
#include "options_report.h"

#include "admin_report.h"
#include "change_log.h"
#include "change_record.h"
#include "json_writer.h"
#include "quoting.h"
#include "settings_drift.h"

#include <cstdio>
#include <vector>

namespace qzadmin {
namespace {

std::string Shown(const std::string &value)
{
	return value.empty() ? std::string("(not set)") : qz::Printable(value);
}

// The changes, with a file that was not read and goes whole as one.
std::vector<qz::OptionChange> Changes(const qz::ChangeResult &result)
{
	std::vector<qz::OptionChange> changes = result.changes;
	if (result.bWholeFile)
		changes.push_back({"(the whole file)", "unreadable", ""});
	return changes;
}

// Every change made goes to the system log, whoever reports it.
void Record(const qz::ChangeResult &result, const ChangeText &text,
    bool bCheck)
{
	if (!bCheck && result.Changed())
		qz::SendRecord(qz::ChangeRecordLines(text.record.empty() ?
		    text.file : text.record, result));
}

void Say(const qz::ChangeResult &result, const ChangeText &text,
    bool bCheck, bool bJson)
{
	const std::vector<qz::OptionChange> changes = Changes(result);
	if (!bJson) {
		// A check must never read like a change that was made.
		for (const qz::OptionChange &change : changes)
			std::printf("%s%s: %s -> %s\n", bCheck ? "would change " : "",
			    change.key.c_str(), Shown(change.old).c_str(),
			    Shown(change.now).c_str());
		if (result.bDrift)
			PrintRepairs(result.drift, bCheck);
		if (!result.Changed())
			std::printf("no change\n");
		return;
	}
	JsonWriter json;
	json.Object().Key("changed").Bool(result.Changed()).Key("file")
	    .String(text.file).Key("changes").Array();
	for (const qz::OptionChange &change : changes)
		json.Object().Key("key").String(change.key).Key("old")
		    .StringOrNull(change.old).Key("new").StringOrNull(change.now)
		    .End();
	json.End().Key("repaired");
	if (result.bDrift)
		JsonRepairs(result.drift, &json);
	else
		json.Array().End();
	json.Key("before").String(text.before).Key("after").String(text.after)
	    .End();
	std::printf("%s\n", json.Text().c_str());
}

} // namespace

void WarnUnsynced(const qz::ChangeResult &result)
{
	for (const auto &folder : result.unsynced)
		Warn("cannot sync folder " + Because(qz::Escaped(folder.first),
		    folder.second) + " (the change may not survive a power loss)");
}

void ReportChange(const qz::ChangeResult &result, const ChangeText &text,
    bool bCheck, bool bJson)
{
	Say(result, text, bCheck, bJson);
	Record(result, text, bCheck);
}

} // namespace qzadmin
