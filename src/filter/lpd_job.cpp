// lpd's arguments and job environment, for the filter.
#include "lpd_job.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace qzfilter {

LpdJob ReadArguments(int argc, char **argv)
{
	LpdJob job;
	for (int i = 1; i < argc; ++i) {
		const std::string_view word = argv[i];
		// Printcap entries written for the earlier script filter name the
		// admin command to run; this program resolves the job itself, so
		// the path is taken and ignored, and those entries keep working.
		if (word == "--admin") {
			++i;
			continue;
		}
		if (word.size() < 3 || word[0] != '-')
			continue;
		const std::string value(word.substr(2));
		switch (word[1]) {
		case 'P':
			job.printer = value;
			break;
		case 'n':
			job.user = value;
			break;
		case 'Z':
			job.options += (job.options.empty() ? "" : ",") + value;
			break;
		case 'e':
			job.dataFile = value;
			break;
		case 'j':
			job.number = value;
			break;
		case 'h':
			job.host = value;
			break;
		default:
			break;
		}
	}
	return job;
}

namespace {

// The value of the field "name=" in text whose fields end at cEnd; empty
// when absent.
std::string_view Field(std::string_view text, char cEnd, std::string_view name)
{
	std::size_t nAt = 0;
	while (nAt < text.size()) {
		std::size_t nEnd = text.find(cEnd, nAt);
		if (nEnd == std::string_view::npos)
			nEnd = text.size();
		const std::string_view field = text.substr(nAt, nEnd - nAt);
		if (field.size() > name.size() && field.substr(0, name.size()) ==
		    name && field[name.size()] == '=')
			return field.substr(name.size() + 1);
		nAt = nEnd + 1;
	}
	return {};
}

// The count of one entry: 1 for none, a nonsense or a negative count, and
// kCopiesOutOfRange for one a long does not hold.
long EntryCopies(std::string_view entry)
{
	const std::string count(Field(entry, '\2', "copies"));
	errno = 0;
	const long nCount = std::strtol(count.c_str(), nullptr, 0);
	if (errno == ERANGE)
		return kCopiesOutOfRange;
	return nCount > 1 ? nCount : 1;
}

} // namespace

long DataCopies(const char *pszHold, const std::string &dataFile)
{
	if (pszHold == nullptr || dataFile.empty())
		return 1;
	// Entries end at \1: "copies=0x3\2dftransfername=dfA12host\2...".
	// lpr lists a copied file once per copy; other clients once, with a
	// count.  Anyone can submit a job: no count, nor their sum, may wrap.
	long nCopies = 0;
	std::string_view rest = Field(pszHold, '\n', "hfdatafiles");
	while (!rest.empty()) {
		const std::size_t nEnd = rest.find('\1');
		const std::string_view entry = rest.substr(0, nEnd);
		if (Field(entry, '\2', "dftransfername") == dataFile) {
			const long nCount = EntryCopies(entry);
			if (nCount == kCopiesOutOfRange ||
			    nCount > std::numeric_limits<long>::max() - nCopies)
				return kCopiesOutOfRange;
			nCopies += nCount;
		}
		if (nEnd == std::string_view::npos)
			break;
		rest.remove_prefix(nEnd + 1);
	}
	return nCopies > 1 ? nCopies : 1;
}

} // namespace qzfilter
