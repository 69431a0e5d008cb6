// Text from users and files, made safe to print: in messages and in JSON.
#ifndef QZADMIN_QUOTING_H
#define QZADMIN_QUOTING_H

#include <string>

namespace qzadmin {

// The text with control characters and bytes above 0x7e written as \xNN,
// and cut to 200 bytes with "...": safe on a terminal, one line.
std::string Printable(const std::string &text);

// Printable(text) in single quotes.
std::string Quoted(const std::string &text);

// A JSON string literal, quotes included; bytes that are not valid UTF-8
// are written as \u00NN so the output is always valid JSON.
std::string JsonString(const std::string &text);

} // namespace qzadmin

#endif
