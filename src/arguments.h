// The command line of a setting run: the program path, then pairs of an
// option word and its value, of which "-rcfile" pairs name the settings
// file and all others are parameter pairs.
//
// Two rules read "-rcfile", and they differ on purpose (scripts rely on
// both):
//
//   - the settings file is the value of the last "-rcfile" pair, looking at
//     every pair that has a value (SettingsPathOf);
//   - when the pairs are applied, a "-rcfile" pair is skipped and the pair
//     right after it is taken as a parameter pair without looking for
//     "-rcfile" again, so "-rcfile a -rcfile b" ends with "-rcfile b"
//     refused as an invalid option, after b was loaded (NextParameterPair).
#ifndef QZ_ARGUMENTS_H
#define QZ_ARGUMENTS_H

#include <string_view>

// The option word whose value names the settings file to use.
inline constexpr std::string_view kRcFileOption = "-rcfile";

// Whether argc counts the program and whole pairs, at least one.
inline bool HoldsPairs(int argc)
{
	return argc >= 3 && argc % 2 == 1;
}

// The settings path the command line names, or pszDefault.
const char *SettingsPathOf(int argc, char **argv, const char *pszDefault);

// Steps *pnPos (start at 1, then add 2 after each pair) over a "-rcfile"
// pair to the next parameter pair.  Returns false when no pair is left.
// A returned position may lack its value, or even lie past the end (after
// a lone "-rcfile" that ends an even argument list): the caller refuses
// such a pair as an invalid option.
bool NextParameterPair(int argc, char **argv, int *pnPos);

#endif
