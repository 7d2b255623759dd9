/*
 * Splits replay lines into tokens and converts single tokens to numbers, with Quote as the inverse
 * for writing. Each token remembers whether it was quoted, which lets callers tell the text "12"
 * from the number 12. Header lines take a separate path through ParseHeader, since Tokenize
 * discards whatever follows an unquoted '#'.
 */
#include "platform/input/ReplayTokens.h"

#include <charconv>
#include <cmath>

namespace Platform::ReplayText {
namespace {

// Counting the carriage return as blank lets files with Windows line ends read the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads a quoted text starting after its opening quote; i ends after the closing one.
bool ReadQuoted(std::string_view line, std::size_t& i, std::string& out, std::string& problem) {
    while (i < line.size()) {
        char q = line[i++];
        if (q == '"') return true;
        if (q == '\\') {
            // The bound is tested first, as the backslash may be the last character of the line.
            if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                problem = "only \\\" and \\\\ may follow a backslash";
                return false;
            }
            q = line[i++];
        }
        out += q;
    }
    problem = "the quoted text is not closed";
    return false;
}

template <class N>
bool ParseNumber(const Token& t, N& out) {
    if (t.quoted) return false;
    const char* end = t.text.data() + t.text.size();
    auto [ptr, ec] = std::from_chars(t.text.data(), end, out);
    // The whole word must be used up: "12px" stops after 12 and is refused, and a value too large
    // for N sets ec.
    return ec == std::errc() && ptr == end;
}

} // namespace

bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& problem) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == '#') {
            return true;
        } else if (c == '"') {
            // Pushed even when empty, so "" still counts as a token.
            Token t{"", true};
            ++i;
            if (!ReadQuoted(line, i, t.text, problem)) return false;
            out.push_back(std::move(t));
        } else {
            // A quote inside a word does not end it, but '#' does: 3#x gives the word 3.
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') ++i;
            out.push_back({std::string(line.substr(start, i - start)), false});
        }
    }
    return true;
}

// from_chars accepts "inf" and "nan", which would spoil positions and sizes.
bool ParseFloat(const Token& t, float& out) { return ParseNumber(t, out) && std::isfinite(out); }
bool ParseInt(const Token& t, int& out) { return ParseNumber(t, out); }
bool ParseFrame(const Token& t, unsigned long long& out) { return ParseNumber(t, out); }

bool ParseHeader(std::string_view line, std::string& name, std::string& value) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size() || line[i] != '#') return false;
    ++i;
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && ((line[i] >= 'a' && line[i] <= 'z') || line[i] == '-')) ++i;
    // For "# fails-with: text" the scan stops at the colon and succeeds; for "# a comment" it
    // stops at the space after a, so the line is a plain comment. On failure name and value are
    // left unchanged.
    if (i == start || i >= line.size() || line[i] != ':') return false;
    name = std::string(line.substr(start, i - start));
    std::string_view rest = line.substr(i + 1);
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
    value = std::string(rest);
    return true;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // These two are the characters ReadQuoted expects to find escaped.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace Platform::ReplayText
