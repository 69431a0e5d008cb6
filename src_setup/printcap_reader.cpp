// Reading LPRng's printcap (printcap_reader.h): lines to entries, each
// character of an entry keeping the line it came from, then entries to
// names and fields.
#include "printcap_reader.h"

namespace qz {
namespace {

// No newline among them: ReadPrintcap() has already cut the text at each one before it trims
// anything.
constexpr std::string_view kBlanks = " \t\r\f\v";

// An entry's text, joined from its lines, and the line of each character.
struct EntryText {
	std::string text;
	std::vector<int> anLine;
	int nLine = 0;

	// Both members grow by the same length, so anLine[i] stays the line of text[i]; ReadField()
	// indexes one by an offset into the other.
	void Append(std::string_view part, int nLineOf)
	{
		text += part;
		anLine.insert(anLine.end(), part.size(), nLineOf);
	}
};

std::string_view Trimmed(std::string_view text)
{
	const std::size_t nFirst = text.find_first_not_of(kBlanks);
	if (nFirst == std::string_view::npos)
		return {};
	return text.substr(nFirst, text.find_last_not_of(kBlanks) - nFirst + 1);
}

// The field in text[nBegin, nEnd), or false for an empty one.
bool ReadField(const EntryText &entry, std::size_t nBegin, std::size_t nEnd,
    PrintcapField *pField)
{
	const std::string_view whole = Trimmed(std::string_view(entry.text).substr(
	    nBegin, nEnd - nBegin));
	if (whole.empty())
		return false;
	// whole is a view into entry.text, so the pointer difference is the offset of its first
	// character that is no blank. A field on a continued line thus gets that line's number, not
	// the entry's.
	pField->nLine = entry.anLine[static_cast<std::size_t>(
	    whole.data() - entry.text.data())];
	// Only the first mark splits: "if=/a#b" has key "if" and value "/a#b", "mx#0" has key "mx" and
	// value "0". With no mark, as in "sh", the key stands alone and bValue stays as it was.
	const std::size_t nMark = whole.find_first_of("=#@");
	pField->key = std::string(Trimmed(whole.substr(0, nMark)));
	if (nMark == std::string_view::npos)
		return true;
	if (whole[nMark] == '@') {
		pField->bOff = true;
		return true;
	}
	pField->bValue = true;
	pField->value = std::string(Trimmed(whole.substr(nMark + 1)));
	return true;
}

PrintcapEntry ReadEntry(const EntryText &entry)
{
	PrintcapEntry result;
	result.nLine = entry.nLine;
	const std::string &text = entry.text;
	// With no colon nEnd is npos: the whole text is names, and the field loop below does not run.
	std::size_t nEnd = text.find(':');
	std::string_view names = std::string_view(text).substr(0, nEnd);
	while (!names.empty()) {
		const std::size_t nBar = names.find('|');
		const std::string_view name = Trimmed(names.substr(0, nBar));
		if (!name.empty())
			result.names.emplace_back(name);
		names.remove_prefix(nBar == std::string_view::npos ? names.size() :
		    nBar + 1);
	}
	// Two colons in a row, or one at the very end, give an empty stretch, which ReadField() turns
	// down.
	while (nEnd != std::string::npos) {
		const std::size_t nBegin = nEnd + 1;
		nEnd = text.find(':', nBegin);
		PrintcapField field;
		if (ReadField(entry, nBegin, nEnd == std::string::npos ? text.size() :
		    nEnd, &field))
			result.fields.push_back(std::move(field));
	}
	return result;
}

} // namespace

const PrintcapField *PrintcapEntry::Find(std::string_view key) const
{
	// The search goes on after a match, so the last of several fields with one key wins. The
	// pointer is into fields and lasts no longer than they do unchanged.
	const PrintcapField *pFound = nullptr;
	for (const PrintcapField &field : fields) {
		if (field.key == key)
			pFound = &field;
	}
	return pFound;
}

bool PrintcapEntry::IsTemplate() const
{
	// names[0][0] exists because ReadEntry() drops names that are empty after trimming.
	return !names.empty() && names[0][0] == '.';
}

std::vector<PrintcapEntry> ReadPrintcap(std::string_view text)
{
	std::vector<PrintcapEntry> entries;
	EntryText current;
	bool bInEntry = false;
	bool bJoined = false;  // the line before ended with a backslash
	int nLine = 0;
	while (!text.empty()) {
		const std::size_t nNewline = text.find('\n');
		std::string_view line = text.substr(0, nNewline);
		text.remove_prefix(nNewline == std::string_view::npos ? text.size() :
		    nNewline + 1);
		++nLine;
		const std::string_view content = Trimmed(line);
		// Taken before bJoined is set for this line: whether this line continues the last, and
		// whether the next continues this, are two questions.
		const bool bContinues = bJoined;
		bJoined = !content.empty() && content.back() == '\\';
		if (bJoined)
			line = line.substr(0, line.find_last_not_of(kBlanks));
		if (!bContinues && (content.empty() || content[0] == '#'))
			continue;
		// A line that starts with a blank, ":" or "|" adds to the entry above it even without a
		// backslash there.
		const bool bStarts = !bContinues && kBlanks.find(line[0]) ==
		    std::string_view::npos && line[0] != ':' && line[0] != '|';
		if (bStarts) {
			if (bInEntry)
				entries.push_back(ReadEntry(current));
			current = EntryText{};
			current.nLine = nLine;
			bInEntry = true;
		}
		// Added lines lose their outer blanks and are joined with nothing between: "p:sd=/x" and "
		// :sh" become "p:sd=/x:sh". Those before the first entry are dropped.
		if (bInEntry)
			current.Append(bStarts ? line : Trimmed(line), nLine);
	}
	// An entry is stored when the next one starts, so the last is still waiting here.
	if (bInEntry)
		entries.push_back(ReadEntry(current));
	return entries;
}

} // namespace qz
