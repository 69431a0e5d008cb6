// One line of purpose per subcommand.  The completion reads the usage
// lines of --help and skips every line without the command's name, so a
// purpose never names the command itself.
#include "admin_help.h"

namespace qzadmin {
namespace {

struct Purpose {
	std::string_view name;
	std::string_view text;
};

constexpr Purpose kPurposes[] = {
	{"list", "Name the printers on this host, one a line."},
	{"show", "Show a printer's options, its files and who may change them."},
	{"get", "Print the current values of some options, one a line."},
	{"set", "Set options in the printer's settings file, or with --reset "
	    "take keys back to their built-in values; --check only says what "
	    "would change."},
	{"defaults", "Show or set your own defaults for a printer, which only "
	    "your jobs use."},
	{"keys", "List the options a printer has."},
	{"values", "List what an option permits: its words, or a number's "
	    "bounds."},
	{"add", "Add a printer: its folder and files, its instance and its "
	    "completion."},
	{"printcap", "Print a ready printcap entry for the printer's LPRng "
	    "queue."},
	{"check", "Check a printer's files and its queue in the printcap; say "
	    "what is wrong."},
	{"access", "Set who may change a printer's options; tidy its users' "
	    "defaults."},
	{"job", "Print what a job of a user would print, as the print filter "
	    "does."},
	{"remove", "Remove a printer's instance; --purge removes its files "
	    "too.  Names the printcap entries left using it."},
};

} // namespace

std::string_view PurposeOf(std::string_view name)
{
	for (const Purpose &purpose : kPurposes) {
		if (purpose.name == name)
			return purpose.text;
	}
	return {};
}

} // namespace qzadmin
