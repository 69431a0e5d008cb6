// What LPRng's lpd tells an input filter about the job: its arguments and
// its environment, read as the printcap's ":if=" entry receives them.
#ifndef QZFILTER_LPD_JOB_H
#define QZFILTER_LPD_JOB_H

#include <string>

namespace qzfilter {

struct LpdJob {
	std::string printer;   // -P
	std::string user;      // -n; "" when lpd gave none
	std::string number;    // -j: the job's number; "" when not given
	std::string host;      // -h: the host it came from; "" when not given
	std::string options;   // every -Z, joined with commas
	std::string dataFile;  // -e: the data file's name in the spool folder
};

// Reads lpd's arguments (argv[1] on).  Every other flag of lpd's is
// ignored, as are "--admin PATH" of older printcap entries.
LpdJob ReadArguments(int argc, char **argv);

// What DataCopies() gives for counts that a long does not hold, one by
// one or added up.
constexpr long kCopiesOutOfRange = -1;

// How many times lpd is about to print the data file, as the job's hold
// file lists it (pszHold: LPRng's "HF" environment variable, one
// key=value line each, its data files on the "hfdatafiles" line): 1 when
// the file or the list is not known, kCopiesOutOfRange when the count is
// past counting.  lpd passes no count to a filter: for "lpr -#N" it runs
// the filter N times over the same data.
long DataCopies(const char *pszHold, const std::string &dataFile);

} // namespace qzfilter

#endif
