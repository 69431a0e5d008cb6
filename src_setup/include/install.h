// Where the admin command finds the generic executable and puts instances.
#ifndef QZ_INSTALL_H
#define QZ_INSTALL_H

#include <string>

namespace qz {

// The generic executable, and the name of its completion file.
inline constexpr char kGenericName[] = "qzprintconf";

// Where this executable's own path is read.
inline constexpr char kSelf[] = "/proc/self/exe";

// Instances (qzprintconf_<printer> links) go to instanceDir, their
// completion links to completionDir; the generic executable and its
// completion are found beside this executable, the print filter where the
// same installation puts it (<prefix>/libexec/qzprintconf).
struct Install {
	std::string binDir;          // holds qzprintconf and this command
	std::string genericCompletion;
	std::string instanceDir;
	std::string completionDir;   // may not exist
	std::string filter;          // may not exist
};

// The print filter's file name, wherever it is installed.
inline constexpr char kFilterName[] = "qz-lprng-filter";

// Fills *pInstall from this executable's own path: kSelf, or without
// /proc the path the kernel ran when the file there is this program
// (IsThisProgram()).  False, with kSelf's failure recorded, when neither
// gives it.  install.cpp is compiled per executable, with the folders
// fixed for that build (empty: beside this executable).
bool FindInstall(Install *pInstall);

// Whether the file at `path` is the program this process runs: an ELF
// file whose program headers are those loaded into this process.
bool IsThisProgram(const std::string &path);

} // namespace qz

#endif
