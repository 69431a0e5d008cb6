// The files of the test printer.
#include "sample_files.h"

#include <utility>

namespace qztest {

const char kSampleFunc[] =
    "[SelectionItem]\n"
    "MediaType={Plain,Thin,Thick,Recycled,Label}\n"
    "PageSize={A4,Letter,Legal,A5}\n"
    "InputSlot={AutoSelect,Tray1,MPTray}\n"
    "QZResolution={600dpi,600x2400dpi}\n"
    "Copies={\"1~999\"}\n"
    "Collate={OFF,ON}\n"
    "Brightness={\"-15~15\"}\n"
    "Duplex={None,DuplexTumble}\n";

// Every row permitted, so that a clean job prints all 22 lines and only
// what a test narrows is ever left out.
const char kEveryRowFunc[] =
    "[SelectionItem]\n"
    "MediaType={Plain,Thin,Thick,Recycled,Label}\n"
    "PageSize={A4,Letter,Legal,A5}\n"
    "InputSlot={AutoSelect,Tray1,MPTray}\n"
    "QZResolution={600dpi,600x2400dpi}\n"
    "Copies={\"1~999\"}\n"
    "Collate={OFF,ON}\n"
    "QZReverse={OFF,ON}\n"
    "QZMonoColor={Auto,FullColor,Mono}\n"
    "QZColorMatching={Normal,Vivid,None}\n"
    "QZGray={OFF,ON}\n"
    "QZEnhanceBlkPrt={OFF,ON}\n"
    "TonerSaveMode={OFF,ON}\n"
    "QZImproveOutput={OFF,QZLessPaperCurl}\n"
    "Brightness={\"-15~15\"}\n"
    "Contrast={\"-15~15\"}\n"
    "RedKey={\"-10~10\"}\n"
    "GreenKey={\"-10~10\"}\n"
    "BlueKey={\"-10~10\"}\n"
    "Saturation={\"-10~10\"}\n"
    "Duplex={None,DuplexTumble}\n";

namespace {

// The built-in record's rows, in the order the writer emits them.
const std::pair<const char *, const char *> kDefaultRows[] = {
	{"MediaType", "Plain"}, {"PageSize", "A4"}, {"InputSlot", "AutoSelect"},
	{"QZResolution", "600x2400dpi"}, {"Copies", "1"}, {"Collate", "OFF"},
	{"QZReverse", "OFF"}, {"QZMonoColor", "Auto"},
	{"QZColorMatching", "Normal"}, {"QZGray", "OFF"},
	{"QZEnhanceBlkPrt", "OFF"}, {"TonerSaveMode", "OFF"},
	{"QZImproveOutput", "OFF"}, {"Brightness", "0"}, {"Contrast", "0"},
	{"RedKey", "0"}, {"GreenKey", "0"}, {"BlueKey", "0"},
	{"Saturation", "0"}, {"Duplex", "None"}, {"QZSkipBlank", "OFF"},
	{"Language", "us"},
};

} // namespace

std::string SettingsText(const std::string &section,
    const std::map<std::string, std::string> &changes)
{
	std::string text = "[" + section + "]\n";
	for (const auto &[pszKey, pszValue] : kDefaultRows) {
		const auto changed = changes.find(pszKey);
		text += std::string(pszKey) + "=" +
		    (changed != changes.end() ? changed->second : pszValue) + "\n";
	}
	return text;
}

std::string DefaultSettings(const std::string &section)
{
	return SettingsText(section, {});
}

} // namespace qztest
