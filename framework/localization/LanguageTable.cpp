/*
 * Answers language questions from one constant array: two linear searches, by code and by enum
 * value, return pointers into it, and the four helpers below them build on the second. Each helper
 * replaces a null row with its own fallback, so only callers of the two searches have to check for
 * null. The array lives as long as the program, so row pointers and the span need no owner.
 */
#include "framework/localization/LanguageTable.h"

#include <array>

namespace Tovanel::Framework {

namespace {

using Platform::Language;

// English has to stay in front: the first row also supplies the code and locale of a language
// without a row. The codes are what the preferences store, so a renamed code no longer matches a
// value saved earlier.
constexpr std::array kRows{
    LanguageRow{"EN", Language::English, FontSetKind::Latin, "English", "en"},
    LanguageRow{"DE", Language::German, FontSetKind::Latin, "Deutsch", "de"},
    LanguageRow{"FR", Language::French, FontSetKind::Latin, "Français", "fr"},
    LanguageRow{"IT", Language::Italian, FontSetKind::Latin, "Italiano", "it"},
    LanguageRow{"ES", Language::Spanish, FontSetKind::Latin, "Español", "es"},
    LanguageRow{"RU", Language::Russian, FontSetKind::Latin, "Русский", "ru"},
    LanguageRow{"JP", Language::Japanese, FontSetKind::Japanese, "日本語", "ja@lw=phrase"},
    LanguageRow{"CNS", Language::ChineseSimplified, FontSetKind::SimplifiedChinese, "简体中文", "zh_Hans"},
    LanguageRow{"CNT", Language::ChineseTraditional, FontSetKind::TraditionalChinese, "繁體中文", "zh_Hant"},
};

} // namespace

std::span<const LanguageRow> LanguageTable() { return kRows; }

// Case counts: "DE" finds the German row, "de" gives nullptr.
const LanguageRow* FindLanguageByCode(std::string_view code) {
    for (const LanguageRow& row : kRows) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

const LanguageRow* FindLanguageRow(Platform::Language language) {
    for (const LanguageRow& row : kRows) {
        if (row.language == language) {
            return &row;
        }
    }
    return nullptr;
}

std::string_view LanguageCode(Platform::Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr ? row->code : kRows.front().code;
}

std::string_view OwnLanguageName(Platform::Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr ? row->ownName : Platform::LanguageName(language);
}

std::string_view LanguageLocale(Platform::Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr ? row->locale : kRows.front().locale;
}

FontSetKind FontSetFor(Platform::Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr ? row->fontSet : FontSetKind::Latin;
}

} // namespace Tovanel::Framework
