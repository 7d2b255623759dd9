// Prints, for every text of the localisation table in each of its languages, the game's upper
// case of it (Platform::ToUpper, as the screens use it) and the places where ICU's line breaking
// for that language may end a line. Built once for the desktop against the machine's ICU and
// once for the web against the ICU the web build carries, the two outputs must be the same.
//   text_check TABLE_CSV [ICU_DATA_FOLDER]
#include "platform/services/TextCase.h"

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

// The table's column names and the language tags the game uses for them.
struct Column {
    const char* name;
    const char* tag;
};
constexpr Column kColumns[] = {{"EN", "en"}, {"DE", "de"}, {"FR", "fr"},       {"IT", "it"},      {"ES", "es"},
                               {"RU", "ru"}, {"JP", "ja"}, {"CNS", "zh-Hans"}, {"CNT", "zh-Hant"}};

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: text_check TABLE_CSV [ICU_DATA_FOLDER]\n");
        return 2;
    }
    if (argc == 3) u_setDataDirectory(argv[2]);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "text_check: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> header;
    if (!ReadRecord(in, header)) return 1;
    std::vector<std::pair<int, const char*>> columns;
    for (const Column& column : kColumns) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == column.name) columns.emplace_back(static_cast<int>(i), column.tag);
        }
    }
    if (columns.size() != std::size(kColumns)) {
        std::fprintf(stderr, "text_check: %s lacks some of the nine language columns\n", argv[1]);
        return 1;
    }
    std::vector<std::string> fields;
    while (ReadRecord(in, fields)) {
        if (fields.empty() || fields[0].empty()) continue;
        for (const auto& [index, tag] : columns) {
            if (static_cast<std::size_t>(index) >= fields.size()) continue;
            const std::string& text = fields[static_cast<std::size_t>(index)];
            std::cout << fields[0] << ' ' << tag << " upper: " << Platform::ToUpper(text, tag) << '\n';
            std::cout << fields[0] << ' ' << tag << " breaks:" << LineBreaks(text, tag) << '\n';
        }
    }
    return 0;
}
