#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform::ReplayText {

/// A word of a replay line, or a quoted text with its escapes undone.
struct Token {
    std::string text;
    bool quoted = false;
};

/// Splits a line into words and quoted texts; '#' outside quotes ends the line. False with the
/// problem when a quote is left open or a backslash escapes something else than \" or \\.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& problem);

/// A finite number written as a plain word.
bool ParseFloat(const Token& t, float& out);
bool ParseInt(const Token& t, int& out);
bool ParseFrame(const Token& t, unsigned long long& out);

/// A header line "# <name>: <value>" (the name lower-case letters and '-'); false for any other
/// line, comments included.
bool ParseHeader(std::string_view line, std::string& name, std::string& value);

/// The text written in quotes so that Tokenize gives it back.
std::string Quote(std::string_view text);

} // namespace Platform::ReplayText
