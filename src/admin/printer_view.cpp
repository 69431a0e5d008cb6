// "show", "get", "keys" and "values": a printer's options as the tool sees
// them, read with the store from the printer's capability and settings
// files.  Nothing here writes.
#include "printer_view.h"

#include "access_repair.h"
#include "admin_report.h"
#include "defaults_folder.h"
#include "file_check.h"
#include "job_json.h"
#include "job_source.h"
#include "option_rows.h"
#include "preset_list.h"
#include "printer_loader.h"
#include "quoting.h"
#include "rcname_slot.h"
#include "setting_rows.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace qzadmin {

using qz::ChooseForNamedOwner;
using qz::DefaultsCode;
using qz::DefaultsText;
using qz::Escaped;
using qz::JobSource;
using qz::Printable;
using qz::ReasonCode;
using qz::ReasonText;
using qz::UnknownReaderText;
using qz::UserName;
namespace {

// The printer's files and what its queue reads.
struct Loaded {
	explicit Loaded(const qz::PrinterPlace &placed) : place(placed) {}

	const qz::PrinterPlace &place;
	std::string settings;  // the printer's own settings file
	JobSource rcname;      // what the rcname file names (show only)
	JobSource yours;       // the defaults of the user who runs show
	bool bRoot = false;    // root sees every user's
	std::vector<std::string> users;    // whose defaults there are
	std::vector<std::string> blocked;  // what blocks a user's
	RcnameSlot slot;       // the rcname file itself (show only)
	std::vector<ListedPreset> presets;  // root's, and users' it can see
};

std::string ChoiceLine(const ParamInfo &param)
{
	std::string line;
	for (int i = 0; i < param.nItemCount; ++i) {
		const bool bCurrent = i == param.nIndex;
		if (param.nEnable[i] != 1 && !bCurrent)
			continue;
		line += bCurrent ? " *" : " ";
		line += param.ppszValue[i];
		if (param.nEnable[i] != 1)
			line += "(not permitted)";
	}
	return line;
}

// Every job reads the printer's own settings file, except the jobs of the
// user whose own file the rcname file names (queue_settings.h).
void InspectRcname(qz::FilterUser *pReader, Loaded *pLoaded)
{
	ChooseForNamedOwner(pLoaded->place, g_RcInfo, pReader, &pLoaded->rcname);
	pLoaded->settings = pLoaded->rcname.choice.szOwn;
	// Judged as root keeps it, whoever asks.
	(void)qz::LookAtSlot(pLoaded->place, 0, &pLoaded->slot);
}

// The own defaults of the user who runs show, judged as the filter's user
// would read them; for root, every user's.
int InspectDefaults(qz::FilterUser *pReader, Loaded *pLoaded)
{
	JobSource &yours = pLoaded->yours;
	yours.printer = pLoaded->place.szName;
	yours.user = UserName(::getuid());
	yours.bUser = true;
	qz::ReadOwnDefaults(pLoaded->place, g_RcInfo, ::getuid(), pReader,
	    &yours.defaults);
	if (yours.defaults.state == qz::DefaultsState::kFilterCannot)
		yours.filterUser = pReader->Name();
	pLoaded->bRoot = ::geteuid() == 0;
	return pLoaded->bRoot ? SurveyDefaults(pLoaded->place, pReader,
	    &pLoaded->users, &pLoaded->blocked) : 0;
}

std::string DefaultsLine(const Loaded &loaded)
{
	const qz::OwnDefaults &defaults = loaded.yours.defaults;
	std::string line = "Your defaults: " + (defaults.IsRead() ?
	    DefaultsKeysText(g_RcInfo, defaults) :
	    defaults.state == qz::DefaultsState::kNone ? std::string("none") :
	    "not read: " + DefaultsText(loaded.yours)) + "\n";
	if (!loaded.bRoot)
		return line;
	std::string users;
	for (const std::string &user : loaded.users)
		users += (users.empty() ? "" : ", ") + Printable(user);
	return line + "Users with their own defaults: " + (users.empty() ? "none" :
	    std::to_string(loaded.users.size()) + " (" + users + ")") + "\n";
}

// {"yours": {"file", "state", "why", "keys"}, "users", "blocked"}; the
// last two null but for root.
void WriteOwnDefaults(JsonWriter &json, const Loaded &loaded)
{
	const qz::OwnDefaults &defaults = loaded.yours.defaults;
	json.Object().Key("yours").Object()
	    .Key("file").String(defaults.szPath)
	    .Key("state").String(DefaultsCode(defaults.state))
	    .Key("why").String(DefaultsText(loaded.yours))
	    .Key("keys");
	WriteDefaultsKeys(json, g_RcInfo, defaults);
	json.End();
	const auto List = [&](const std::vector<std::string> &items) {
		if (!loaded.bRoot) {
			json.Null();
			return;
		}
		json.Array();
		for (const std::string &item : items)
			json.String(item);
		json.End();
	};
	json.Key("users");
	List(loaded.users);
	json.Key("blocked");
	List(loaded.blocked);
	json.End();
}

// What the queue's jobs read, as it is.
std::string QueueReadsLine(const Loaded &loaded)
{
	const JobSource &source = loaded.rcname;
	if (!source.choice.UsesNamedFile())
		return loaded.settings;
	return loaded.settings + " for every job but " + Printable(source.user) +
	    "'s, which read " + Escaped(source.choice.szNamed);
}

std::string RcnameLine(const JobSource &source)
{
	const qz::QueueChoice &choice = source.choice;
	switch (choice.reason) {
	case qz::QueueReason::kNoRcname:
		return "none";
	case qz::QueueReason::kNamesOwn:
		return "names the printer's own settings file";
	case qz::QueueReason::kUserFile:
		return "names " + Escaped(choice.szNamed) + ", owned by " +
		    Printable(source.user) + ": only " + Printable(source.user) +
		    "'s jobs read it";
	default:
		return "no job reads what it names: " + ReasonText(source);
	}
}

void PrintWarnings(const Loaded &loaded)
{
	const std::string name = loaded.place.szName;
	const JobSource &rcname = loaded.rcname;
	if (rcname.choice.UsesNamedFile())
		std::printf("Warning: %s's jobs read %s, not the printer's own "
		    "settings file\n", Printable(rcname.user).c_str(),
		    Escaped(rcname.choice.szNamed).c_str());
	if (name != g_RcInfo.szSection)
		std::printf("Warning: the settings file's section is [%s], not "
		    "[%s]\n", Printable(g_RcInfo.szSection).c_str(), name.c_str());
	for (const std::string &blocked : loaded.blocked)
		std::printf("Warning: %s\n", blocked.c_str());
	for (const std::string &path : qz::WritableByEveryone(loaded.place))
		std::printf("Warning: %s is writable by everyone: any user can "
		    "change what this printer prints (\"qzprintconf-admin access "
		    "%s\" repairs it)\n", Escaped(path).c_str(), name.c_str());
	const std::string slot = SlotWarning(name, loaded.slot);
	if (!slot.empty())
		std::printf("%s\n", slot.c_str());
}

void WriteOption(JsonWriter &json, int nRow)
{
	const ParamInfo &param = g_RcInfo.pParams[nRow];
	json.Object().Key("key").String(param.pszKey)
	    .Key("option").StringIf(param.pszOption != nullptr,
		param.pszOption != nullptr ? param.pszOption : "")
	    .Key("kind").String(KindName(g_RcInfo, nRow))
	    .Key("value");
	if (qz::IsNumberRow(nRow, &g_RcInfo)) {
		json.Number(param.nValue).Key("min").Number(param.nMin)
		    .Key("max").Number(param.nMax).End();
		return;
	}
	json.StringOrNull(RecordValue(g_RcInfo, nRow)).Key("choices").Array();
	for (int i = 0; i < param.nItemCount; ++i)
		json.Object().Key("word").String(param.ppszValue[i])
		    .Key("label").String(param.ppszLabel[i])
		    .Key("permitted").Bool(param.nEnable[i] == 1).End();
	json.End().End();
}

// The rcname file itself: its owner, its other names, and what is wrong
// with it as every user's slot.
void WriteSlot(JsonWriter &json, const RcnameSlot &slot)
{
	const bool bThere = slot.state != SlotState::kAbsent &&
	    slot.state != SlotState::kUnknown;
	const char *pszProblem = SlotProblem(slot.state);
	const nlink_t nNames = bThere && S_ISREG(slot.info.st_mode) ?
	    slot.info.st_nlink : 1;
	json.Key("file_owner").StringIf(bThere,
		bThere ? UserName(slot.info.st_uid) : "")
	    .Key("extra_names").Number(static_cast<long long>(nNames - 1))
	    .Key("problem").StringIf(pszProblem != nullptr,
		pszProblem != nullptr ? pszProblem : "");
}

// What the rcname file names, whose file it is and whose jobs read it.
void WriteRcname(JsonWriter &json, const JobSource &source,
    const RcnameSlot &slot)
{
	const qz::QueueChoice &choice = source.choice;
	json.Object().Key("names").StringIf(choice.szNamed[0] != '\0',
		choice.szNamed)
	    .Key("owner").StringIf(choice.bOwnerKnown, source.user)
	    .Key("read_by").StringIf(choice.UsesNamedFile(), source.user)
	    .Key("reason").String(ReasonCode(choice.reason))
	    .Key("why").String(ReasonText(source));
	WriteSlot(json, slot);
	json.End();
}

// "queue_settings_file" is what every job reads but those of the user
// that "rcname" names in "read_by".
void PrintJson(const Loaded &loaded)
{
	JsonWriter json;
	json.Object().Key("printer").String(loaded.place.szName)
	    .Key("settings_file").String(loaded.settings)
	    .Key("section").String(g_RcInfo.szSection)
	    .Key("queue_settings_file").String(loaded.settings)
	    .Key("options").Array();
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow)
		WriteOption(json, nRow);
	json.End().Key("rcname");
	WriteRcname(json, loaded.rcname, loaded.slot);
	json.Key("own_defaults");
	WriteOwnDefaults(json, loaded);
	json.Key("presets");
	WritePresets(json, loaded.presets);
	json.End();
	std::printf("%s\n", json.Text().c_str());
}

void PrintPlain(const Loaded &loaded)
{
	std::printf("Printer: %s\nSettings file: %s\nQueue reads: %s\n"
	    "Rcname file: %s\n%sSection: %s\n", loaded.place.szName,
	    loaded.settings.c_str(), QueueReadsLine(loaded).c_str(),
	    RcnameLine(loaded.rcname).c_str(), DefaultsLine(loaded).c_str(),
	    Printable(g_RcInfo.szSection).c_str());
	PrintWarnings(loaded);
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		const ParamInfo &param = g_RcInfo.pParams[nRow];
		std::string head = param.pszKey;
		if (param.pszOption != nullptr)
			head += std::string(" (") + param.pszOption + ")";
		if (qz::IsNumberRow(nRow, &g_RcInfo))
			std::printf("%s: %d..%d, current %d\n", head.c_str(),
			    param.nMin, param.nMax, param.nValue);
		else
			std::printf("%s:%s\n", head.c_str(), ChoiceLine(param).c_str());
	}
	std::fputs(PresetsText(loaded.presets).c_str(), stdout);
}

} // namespace

int ShowPrinter(const qz::PrinterPlace &place, const ShowFlags &flags)
{
	// One read of both files, through check's readers, which also tell the
	// warning at the end.
	std::vector<qz::Finding> findings;
	const int nStatus = qz::CheckPrinter(place, &g_RcInfo, &findings);
	if (nStatus != 0)
		return nStatus;
	Loaded loaded(place);
	qz::FilterUser reader(flags.filterUser.c_str());
	InspectRcname(&reader, &loaded);
	if (InspectDefaults(&reader, &loaded) != 0)
		return 1;
	loaded.presets = ListPresets(place, &reader);
	if (flags.bJson) {
		PrintJson(loaded);
		return 0;
	}
	PrintPlain(loaded);
	const std::string unknown = UnknownReaderText(reader);
	if (!unknown.empty())
		std::printf("Warning: %s\n", unknown.c_str());
	// Last, so it is what a reader sees: the details are check's to give.
	if (!findings.empty())
		std::printf("Warning: the tool cannot use %zu line%s of the "
		    "printer's files as written (see qzprintconf-admin check %s)\n",
		    findings.size(), findings.size() == 1 ? "" : "s", place.szName);
	return 0;
}

int GetValues(const qz::PrinterPlace &place,
    const std::vector<std::string> &keys)
{
	const int nStatus = qz::LoadPlacedPrinter(place, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;
	std::string out;
	for (const std::string &key : keys) {
		const int nRow = FindRowLoose(g_RcInfo, key);
		if (nRow < 0)
			return Fail(kStatusUsage, UnknownKey(g_RcInfo, key));
		const std::string value = RecordValue(g_RcInfo, nRow);
		if (value.empty())
			return Fail(1, "no value selected for " + key);
		out += value + "\n";
	}
	std::fputs(out.c_str(), stdout);
	return 0;
}

int ListKeys(const qz::PrinterPlace &place)
{
	const int nStatus = qz::LoadPlacedPrinter(place, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;
	for (int nRow = 0; nRow < g_RcInfo.nParamCount; ++nRow) {
		if (qz::IsSettableRow(nRow, &g_RcInfo))
			std::printf("%s\n", g_RcInfo.pParams[nRow].pszKey);
	}
	return 0;
}

int ListValues(const qz::PrinterPlace &place,
    const std::string &keyOrOption)
{
	const int nStatus = qz::LoadPlacedPrinter(place, &g_RcInfo);
	if (nStatus != 0)
		return nStatus;
	const int nRow = FindRowLoose(g_RcInfo, keyOrOption);
	if (nRow < 0)
		return Fail(kStatusUsage, UnknownKey(g_RcInfo, keyOrOption));
	// As "keys" leaves it out and "set" refuses it.
	if (!qz::IsSettableRow(nRow, &g_RcInfo))
		return Fail(kStatusUsage, std::string(g_RcInfo.pParams[nRow].pszKey) +
		    " cannot be set");
	if (qz::IsNumberRow(nRow, &g_RcInfo)) {
		const ParamInfo &param = g_RcInfo.pParams[nRow];
		std::printf("%d..%d\n", param.nMin, param.nMax);
		return 0;
	}
	for (const std::string &word : PermittedWords(g_RcInfo, nRow))
		std::printf("%s\n", word.c_str());
	return 0;
}

} // namespace qzadmin
