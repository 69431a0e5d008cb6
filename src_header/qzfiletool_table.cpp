// The built-in parameter table and the process's record.
//
// Each choice row is built from three parallel arrays (value words, labels,
// device codes); ChoiceRow() checks at compile time that they agree in length
// so a row can never list more labels than values.
//
// The store treats rows by number (store_rows.h), for speed; a static_assert
// below ties those numbers to this table, so the two cannot drift apart.
#include "qzfiletool.h"
#include "store_rows.h"

#include <cstddef>
#include <cstdint>

namespace {

template <std::size_t N>
constexpr ParamInfo ChoiceRow(const char *pszKey, const char *pszOption,
    const char *const (&apszValue)[N], const char *const (&apszLabel)[N],
    const int16_t (&anCode)[N], int16_t nStart = 0)
{
	static_assert(N > 0 && N <= QZ_MAX_CHOICES, "choice count");
	return ParamInfo{pszKey, pszOption, static_cast<int16_t>(N), apszLabel,
	    apszValue, anCode, {}, 0, 0, 0, nStart};
}

// Rows the capability file never reaches start with every choice permitted.
constexpr ParamInfo AllPermitted(ParamInfo row)
{
	for (int i = 0; i < row.nItemCount; ++i)
		row.nEnable[i] = 1;
	return row;
}

constexpr ParamInfo NumberRow(const char *pszKey, const char *pszOption,
    int16_t nStart)
{
	return ParamInfo{pszKey, pszOption, 0, nullptr, nullptr, nullptr, {},
	    0, 0, nStart, -1};
}

constexpr const char *kMediaValue[] = {"Plain", "Thin", "Thick", "Thicker",
    "BOND", "Recycled", "Env", "EnvThin", "EnvThick", "PostCard", "Label",
    "Glossy", "Letterhead", "ColoredPaper"};
constexpr const char *kMediaLabel[] = {"Plain Paper", "Thin Paper",
    "Thick Paper", "Thicker Paper", "Bond Paper", "Recycled Paper",
    "Envelopes", "Env.Thin", "Env.Thick", "PostCard", "Label", "Glossy Paper",
    "Letterhead", "Coloured Paper"};
constexpr int16_t kMediaCode[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13,
    14};

constexpr const char *kPageValue[] = {"A4", "Letter", "Legal", "Executive",
    "A5", "PRA5Rotated", "A6", "ISOB5", "JISB5", "JISB6", "EnvDL", "EnvC5",
    "Env10", "EnvMonarch", "Qz3x5", "FanFoldGermanLegal", "Postcard",
    "EnvYou4", "EnvChou3", "210x270mm", "195x270mm", "MexicanLegal"};
constexpr const char *kPageLabel[] = {"A4", "Letter", "Legal", "Executive",
    "A5", "A5 Long Edge", "A6", "B5", "JIS B5", "JIS B6", "DL", "C5",
    "Com-10", "Monarch", "3 x 5", "Folio", "Hagaki", "Envelope #4",
    "Envelope MAX", "270mm Paper", "16K(195x270mm)", "Mexico Legal"};
constexpr int16_t kPageCode[] = {9, 1, 5, 7, 11, 61, 70, 34, 13, 256, 27, 28,
    20, 37, 261, 14, 43, 91, 73, 74, 75, 78};

constexpr const char *kSlotValue[] = {"AutoSelect", "Tray1", "Tray2",
    "Tray3", "Tray4", "Tray5", "MPTray"};
constexpr const char *kSlotLabel[] = {"Auto Select", "Tray 1", "Tray 2",
    "Tray 3", "Tray 4", "Tray 5", "MP Tray"};
constexpr int16_t kSlotCode[] = {7, 1, 2, 256, 257, 259, 258};

constexpr const char *kResoValue[] = {"600dpi", "600x2400dpi"};
constexpr const char *kResoLabel[] = {"600dpi", "2400x600dpi"};
constexpr int16_t kResoCode[] = {1, 2};

constexpr const char *kOffOn[] = {"OFF", "ON"};
constexpr int16_t kOffOnCode[] = {0, 1};

constexpr const char *kColorMode[] = {"Auto", "FullColor", "Mono"};
constexpr int16_t kColorModeCode[] = {2, 1, 0};

constexpr const char *kMatching[] = {"Normal", "Vivid", "None"};
constexpr int16_t kMatchingCode[] = {1, 2, 0};

constexpr const char *kImproveValue[] = {"OFF", "QZLessPaperCurl",
    "QZFixIntensity"};
constexpr const char *kImproveLabel[] = {"off", "Reduce Paper Curl",
    "Improve Toner Fixing"};
constexpr int16_t kImproveCode[] = {0, 1, 2};

constexpr const char *kDuplexValue[] = {"None", "DuplexTumble",
    "DuplexNoTumble"};
constexpr const char *kDuplexLabel[] = {"Off", "Shot-edged binding",
    "Long-edged binding"};
constexpr int16_t kDuplexCode[] = {0, 1, 2};

constexpr const char *kLanguageValue[] = {"us", "canada", "other"};
constexpr const char *kLanguageLabel[] = {"LANG_USA", "LANG_CANADA",
    "LANG_OTHER"};
constexpr int16_t kLanguageCode[] = {1, 2, 0};

struct Table {
	ParamInfo aRows[QZ_PARAM_COUNT];
};

constexpr Table BuiltinTable()
{
	return Table{{
		ChoiceRow("MediaType", "-md", kMediaValue, kMediaLabel, kMediaCode),
		ChoiceRow("PageSize", "-pt", kPageValue, kPageLabel, kPageCode),
		ChoiceRow("InputSlot", "-inslot", kSlotValue, kSlotLabel, kSlotCode),
		ChoiceRow("QZResolution", "-reso", kResoValue, kResoLabel, kResoCode,
		    1),
		NumberRow("Copies", "-copies", 1),
		ChoiceRow("Collate", "-collate", kOffOn, kOffOn, kOffOnCode),
		ChoiceRow("QZReverse", "-rev", kOffOn, kOffOn, kOffOnCode),
		ChoiceRow("QZMonoColor", "-corm", kColorMode, kColorMode,
		    kColorModeCode),
		ChoiceRow("QZColorMatching", "-cm", kMatching, kMatching,
		    kMatchingCode),
		ChoiceRow("QZGray", "-gray", kOffOn, kOffOn, kOffOnCode),
		ChoiceRow("QZEnhanceBlkPrt", "-bp", kOffOn, kOffOn, kOffOnCode),
		ChoiceRow("TonerSaveMode", "-ts", kOffOn, kOffOn, kOffOnCode),
		ChoiceRow("QZImproveOutput", "-improve", kImproveValue, kImproveLabel,
		    kImproveCode),
		NumberRow("Brightness", "-brit", 0),
		NumberRow("Contrast", "-cont", 0),
		NumberRow("RedKey", "-red", 0),
		NumberRow("GreenKey", "-green", 0),
		NumberRow("BlueKey", "-blue", 0),
		NumberRow("Saturation", "-satu", 0),
		ChoiceRow("Duplex", "-duplex", kDuplexValue, kDuplexLabel,
		    kDuplexCode),
		AllPermitted(ChoiceRow("QZSkipBlank", "-sb", kOffOn, kOffOn,
		    kOffOnCode)),
		AllPermitted(ChoiceRow("Language", nullptr, kLanguageValue,
		    kLanguageLabel, kLanguageCode)),
	}};
}

constexpr bool SameText(const char *pszA, const char *pszB)
{
	while (*pszA != '\0' && *pszA == *pszB) {
		++pszA;
		++pszB;
	}
	return *pszA == *pszB;
}

// The number rows are exactly the rows without choices, and the two rows
// with kinds of their own are where the row numbers say.
constexpr bool RowNumbersMatchTheTable()
{
	constexpr Table kTable = BuiltinTable();
	for (int nRow = 0; nRow < QZ_PARAM_COUNT; ++nRow) {
		if (qz::IsRangePosition(nRow) != (kTable.aRows[nRow].nItemCount == 0))
			return false;
	}
	return SameText(kTable.aRows[qz::kRowSkipBlank].pszKey, "QZSkipBlank") &&
	    SameText(kTable.aRows[qz::kRowLanguage].pszKey, "Language") &&
	    kTable.aRows[qz::kRowLanguage].pszOption == nullptr;
}
static_assert(RowNumbersMatchTheTable(),
    "store_rows.h disagrees with the built-in table");

Table g_Table = BuiltinTable();

char g_szConstraintPaper[] =
    "PaperType={A4_B,Letter_B,A6_B,Photo_B,IndexCard_B,PhotoL_B,Photo2L_B,"
    "Hagaki_B}*RResolution={300,600,750,1200,1200x2400}";
char g_szConstraintMedia[] =
    "PaperType={A4_B,Letter_B,A6_B,Photo_B,IndexCard_B,PhotoL_B,Photo2L_B,"
    "Hagaki_B}*Media={PlainPaper,InkjetPaper,GlossyPaper,SlowDryingPaper}";

char *g_apszConstraints[QZ_MAX_CONSTRAINTS] = {g_szConstraintPaper,
    g_szConstraintMedia};

} // namespace

RcInfo g_RcInfo = {"", "", QZ_PARAM_COUNT, g_Table.aRows, QZ_FIXED_CONSTRAINTS,
    QZ_FIXED_CONSTRAINTS, g_apszConstraints};
