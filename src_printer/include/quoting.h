// Text from users and files, made safe to print: in messages and in JSON.
#ifndef QZ_QUOTING_H
#define QZ_QUOTING_H

#include <string>

namespace qz {

// The text with control characters and bytes above 0x7e (and the
// backslash) written as \xNN, whole: for names, which must never be cut
// (a cut path may read as another one).
std::string Escaped(const std::string &text);

// The text with control characters and bytes above 0x7e written as \xNN,
// and cut to 200 bytes with "...": safe on a terminal, one line.
std::string Printable(const std::string &text);

// Printable(text) in single quotes.
std::string Quoted(const std::string &text);

// The text as one word of a shell command line, to be pasted: as it is
// when the shell reads it so, in single quotes when it holds other
// printable ASCII, and as $'...' with \xNN escapes when it holds anything
// else (control characters, other bytes), so that what is printed stays
// on one line and moves no terminal.
std::string ShellWord(const std::string &text);

// A JSON string literal, quotes included, always valid UTF-8: each byte
// that is not part of a well-formed UTF-8 sequence is written as \u00NN,
// the code point of that byte read as Latin-1.
std::string JsonString(const std::string &text);

} // namespace qz

#endif
