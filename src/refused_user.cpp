// The second line for a user who may not change the printer.
#include "refused_user.h"

#include "arguments.h"
#include "quoting.h"
#include "settings_writers.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// "root", "root and user U", "root and group G", "root, user U and group G".
std::string WhoMayChange(const char *pszSettings)
{
	qz::SettingsWriters writers;
	(void)qz::FindSettingsWriters(pszSettings, &writers);
	std::string who = "root";
	if (!writers.owner.empty())
		who += (writers.group.empty() ? " and user " : ", user ") +
		    qz::Escaped(writers.owner);
	if (!writers.group.empty())
		who += " and group " + qz::Escaped(writers.group);
	return who;
}

// The parameter pairs as the admin command's KEY=VALUE words: "-md Thin"
// becomes "md=Thin", "-md 'a b'" "md='a b'"; "-rcfile" pairs are not
// options.
std::string DefaultsWords(int argc, char **argv)
{
	std::string words;
	for (int nPos = 1; NextParameterPair(argc, argv, &nPos); nPos += 2) {
		if (nPos + 1 >= argc)
			break;
		std::string option = argv[nPos];
		if (!option.empty() && option[0] == '-')
			option.erase(0, 1);
		words += " " + qz::ShellWord(option) + "=" +
		    qz::ShellWord(argv[nPos + 1]);
	}
	return words;
}

} // namespace

bool MayNotWrite(const qz::SettingsUpdate &update, int nStatus)
{
	const int nErrno = update.Cause().nErrno;
	return nStatus == ERR_OPEN_FILE && update.FailedPath() != nullptr &&
	    update.FailedPath() == update.SettingsFile() &&
	    (nErrno == EACCES || nErrno == EPERM);
}

void ExplainRefusal(int argc, char **argv, const qz::SettingsUpdate &update)
{
	std::string program = argv[0];
	program.erase(0, program.rfind('/') + 1);  // npos + 1: nothing
	const char *pszPrinter = update.Place().szName;
	// Another settings file ("-rcfile") is named by its path.
	const std::string target = update.SettingsFile() == update.Place().szRc ?
	    qz::Escaped(pszPrinter) : qz::Escaped(update.SettingsFile());
	std::fprintf(stderr, "%s: only %s may change %s; for your own jobs: "
	    "qzprintconf-admin defaults %s%s\n", qz::Escaped(program).c_str(),
	    WhoMayChange(update.SettingsFile()).c_str(), target.c_str(),
	    qz::ShellWord(pszPrinter).c_str(), DefaultsWords(argc, argv).c_str());
}
