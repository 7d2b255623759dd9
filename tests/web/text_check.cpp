// Prints, for every text of the localisation table in each of its languages, the game's upper
// case of it (Platform::ToUpper, as the screens use it), the places where ICU's line breaking
// for that language may end a line, and its width in the language's regular and bold fonts as
// SDL2_ttf shapes it. Built once for the desktop against the machine's libraries and once for the
// web against the ones the web build carries, the two outputs must be the same.
//   text_check TABLE_CSV FONT_FOLDER [ICU_DATA_FOLDER]
#include "platform/services/TextCase.h"

#include <SDL_ttf.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/putil.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The table's column names, the language tags the game uses for them, and their fonts (as the
// font sets of the content name them, under the font folder).
struct Column {
    const char* name;
    const char* tag;
    const char* regular;
    const char* bold;
    int face;
};
constexpr const char* kLatin = "truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLatinBold = "truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjk = "opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkBold = "opentype/noto/NotoSansCJK-Bold.ttc";
constexpr Column kColumns[] = {
    {"EN", "en", kLatin, kLatinBold, 0}, {"DE", "de", kLatin, kLatinBold, 0},   {"FR", "fr", kLatin, kLatinBold, 0},
    {"IT", "it", kLatin, kLatinBold, 0}, {"ES", "es", kLatin, kLatinBold, 0},   {"RU", "ru", kLatin, kLatinBold, 0},
    {"JP", "ja", kCjk, kCjkBold, 0},     {"CNS", "zh-Hans", kCjk, kCjkBold, 2}, {"CNT", "zh-Hant", kCjk, kCjkBold, 3}};
constexpr int kPixelSize = 48;

// One CSV record (quotes doubled inside quoted fields, line feeds allowed inside them).
bool ReadRecord(std::istream& in, std::vector<std::string>& fields) {
    fields.assign(1, "");
    bool quoted = false;
    bool any = false;
    char c = 0;
    while (in.get(c)) {
        any = true;
        if (quoted) {
            if (c == '"') {
                if (in.peek() == '"') {
                    in.get(c);
                    fields.back() += '"';
                } else {
                    quoted = false;
                }
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            return true;
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return any;
}

std::string LineBreaks(const std::string& text, const char* tag) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    std::unique_ptr<icu::BreakIterator> lines(icu::BreakIterator::createLineInstance(locale, status));
    if (U_FAILURE(status)) return std::string("no line breaking: ") + u_errorName(status);
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    lines->setText(unicode);
    std::ostringstream out;
    for (int32_t at = lines->first(); at != icu::BreakIterator::DONE; at = lines->next()) out << ' ' << at;
    return out.str();
}

// The width SDL2_ttf gives the text in the font (its shaping: kerning, ligatures, marks).
std::string Width(const std::string& fontFolder, const char* font, int face, const std::string& text) {
    TTF_Font* f = TTF_OpenFontIndex((fontFolder + "/" + font).c_str(), kPixelSize, face);
    if (!f) return std::string("no font: ") + TTF_GetError();
    int width = 0;
    int height = 0;
    const int failed = TTF_SizeUTF8(f, text.c_str(), &width, &height);
    TTF_CloseFont(f);
    return failed ? std::string("no size: ") + TTF_GetError() : std::to_string(width);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: text_check TABLE_CSV FONT_FOLDER [ICU_DATA_FOLDER]\n");
        return 2;
    }
    const std::string fonts = argv[2];
    if (argc == 4) u_setDataDirectory(argv[3]);
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "text_check: %s\n", TTF_GetError());
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "text_check: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> header;
    if (!ReadRecord(in, header)) return 1;
    std::vector<std::pair<int, const Column*>> columns;
    for (const Column& column : kColumns) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == column.name) columns.emplace_back(static_cast<int>(i), &column);
        }
    }
    if (columns.size() != std::size(kColumns)) {
        std::fprintf(stderr, "text_check: %s lacks some of the nine language columns\n", argv[1]);
        return 1;
    }
    std::vector<std::string> fields;
    while (ReadRecord(in, fields)) {
        if (fields.empty() || fields[0].empty()) continue;
        for (const auto& [index, column] : columns) {
            if (static_cast<std::size_t>(index) >= fields.size()) continue;
            const std::string& text = fields[static_cast<std::size_t>(index)];
            const char* tag = column->tag;
            std::cout << fields[0] << ' ' << tag << " upper: " << Platform::ToUpper(text, tag) << '\n';
            std::cout << fields[0] << ' ' << tag << " breaks:" << LineBreaks(text, tag) << '\n';
            if (text.empty()) continue;
            std::cout << fields[0] << ' ' << tag << " width: " << Width(fonts, column->regular, column->face, text)
                      << " bold " << Width(fonts, column->bold, column->face, text) << '\n';
        }
    }
    return 0;
}
