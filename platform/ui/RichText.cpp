/*
 * Turns marked-up text into styled spans in three steps: Tokenize cuts it into literals and tags,
 * MatchTags pairs opening tags with closing ones, and Parse walks the tokens with a stack of
 * styles. Tags left unpaired are printed as text. Tokens only view the caller's string, while the
 * resulting spans own their characters.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <cctype>
#include <utility>

namespace Platform::RichText {

namespace {

enum class TagKind { Bold, Italic, Color };

struct Token {
    enum class Type { Literal, Open, Close } type = Type::Literal;
    TagKind kind = TagKind::Bold;
    Rgba color;
    std::string_view source; // the characters as written
    // Stays false for literals and unpaired tags, which Parse then prints from source.
    bool matched = false;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because tolower is undefined for negative char values other than
        // EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Reads the tag starting at text[0] == '<'; nullopt when it is not one of ours.
std::optional<Token> ReadTag(std::string_view text) {
    std::size_t end = text.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view inner = text.substr(1, end - 1);
    // In "<x <b>" the first '>' belongs to the later tag. Refusing here lets Tokenize reach "<b>"
    // at its own '<'.
    if (inner.find('<') != std::string_view::npos) return std::nullopt;
    Token t;
    t.source = text.substr(0, end + 1);
    bool closing = !inner.empty() && inner[0] == '/';
    if (closing) inner.remove_prefix(1);
    t.type = closing ? Token::Type::Close : Token::Type::Open;
    if (EqualsIgnoreCase(inner, "b")) {
        t.kind = TagKind::Bold;
        return t;
    }
    if (EqualsIgnoreCase(inner, "i")) {
        t.kind = TagKind::Italic;
        return t;
    }
    t.kind = TagKind::Color;
    if (closing) return EqualsIgnoreCase(inner, "color") ? std::optional<Token>(t) : std::nullopt;
    if (inner.size() < 6 || !EqualsIgnoreCase(inner.substr(0, 6), "color=")) return std::nullopt;
    auto colour = ParseColor(inner.substr(6));
    if (!colour) return std::nullopt;
    t.color = *colour;
    return t;
}

std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t literalStart = 0;
    auto flush = [&](std::size_t upTo) {
        if (upTo > literalStart)
            tokens.push_back({Token::Type::Literal, TagKind::Bold, {}, text.substr(literalStart, upTo - literalStart)});
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        auto tag = ReadTag(text.substr(i));
        // An unrecognised '<' stays part of the current literal.
        if (!tag) continue;
        flush(i);
        tokens.push_back(*tag);
        // Stops on the tag's last character, as the loop adds one more. For "<b>" at index 1, i
        // becomes 3 and the next literal starts at 4.
        i += tag->source.size() - 1;
        literalStart = i + 1;
    }
    flush(text.size());
    return tokens;
}

// Only the innermost open tag can be closed, and a mismatched closing tag pops nothing. In
// "<b>a<i>b</b>" the unclosed "<i>" stays on top, so "</b>" finds no partner and all three tags
// are shown as written.
void MatchTags(std::vector<Token>& tokens) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.type == Token::Type::Open) {
            open.push_back(i);
        } else if (t.type == Token::Type::Close && !open.empty() && tokens[open.back()].kind == t.kind) {
            tokens[open.back()].matched = true;
            t.matched = true;
            open.pop_back();
        }
    }
}

struct Style {
    Rgba color;
    bool bold = false;
    bool italic = false;
};

void Append(std::vector<TextSpan>& spans, std::string_view text, const Style& s) {
    if (text.empty()) return;
    if (!spans.empty()) {
        TextSpan& last = spans.back();
        // Merging also joins an unpaired tag with the text around it, so "a<b" and "a<b>" each end
        // up as one span.
        if (last.color == s.color && last.bold == s.bold && last.italic == s.italic) {
            last.text.append(text);
            return;
        }
    }
    spans.push_back({std::string(text), s.color, s.bold, s.italic});
}

} // namespace

std::optional<Rgba> ParseColor(std::string_view value) {
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value[0] == '#') {
        if (value.size() != 7 && value.size() != 9) return std::nullopt;
        // Alpha starts at 1 and is overwritten only by the nine-character form. "#ff8000" runs the
        // loop three times and gives 1, 128/255 and 0, with alpha 1.
        std::array<float, 4> c{0, 0, 0, 1};
        for (std::size_t k = 0; k < (value.size() - 1) / 2; ++k) {
            int hi = HexDigit(value[1 + 2 * k]);
            int lo = HexDigit(value[2 + 2 * k]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Rgba{c[0], c[1], c[2], c[3]};
    }
    static const std::pair<const char*, Rgba> kNames[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},    {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},        {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}}, {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
    };
    for (const auto& [name, colour] : kNames) {
        if (EqualsIgnoreCase(value, name)) return colour;
    }
    return std::nullopt;
}

std::vector<TextSpan> Parse(std::string_view text, Rgba baseColor, bool baseBold, bool baseItalic) {
    std::vector<Token> tokens = Tokenize(text);
    MatchTags(tokens);
    // The base style at the bottom is never popped, because each matched closing tag follows its
    // own matched opening tag.
    std::vector<Style> styles{{baseColor, baseBold, baseItalic}};
    std::vector<TextSpan> spans;
    for (const Token& t : tokens) {
        if (t.type == Token::Type::Literal || !t.matched) {
            Append(spans, t.source, styles.back());
            continue;
        }
        if (t.type == Token::Type::Close) {
            styles.pop_back();
            continue;
        }
        // Starts from a copy of the enclosing style, so nested tags add up: italic inside bold
        // yields both, and an inner colour replaces the outer one until it closes.
        Style s = styles.back();
        if (t.kind == TagKind::Bold) s.bold = true;
        if (t.kind == TagKind::Italic) s.italic = true;
        if (t.kind == TagKind::Color) s.color = t.color;
        styles.push_back(s);
    }
    return spans;
}

std::string Strip(std::string_view text) {
    std::string out;
    // The base colour has no effect here, as only the text is kept. Going through Parse leaves
    // unpaired tags in place: "a<b>b</b><i>" becomes "ab<i>".
    for (const TextSpan& s : Parse(text, Rgba::White())) out += s.text;
    return out;
}

} // namespace Platform::RichText
