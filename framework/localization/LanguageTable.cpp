/*
 * Keeps the offered languages in one constant table and answers lookups by scanning it from the
 * front. The span and row pointers refer to static storage, so they stay valid for the whole run
 * and callers never free them.
 */
#include "framework/localization/LanguageTable.h"

#include <array>

namespace Tovanel::Framework {

namespace {

using Platform::Language;

// Order matters: the span exposes it, and LanguageCode falls back to the first row. The array size
// follows from the entries.
constexpr std::array kRows{
    LanguageRow{"EN", Language::English, FontSetKind::Latin},
    LanguageRow{"DE", Language::German, FontSetKind::Latin},
    LanguageRow{"FR", Language::French, FontSetKind::Latin},
    LanguageRow{"IT", Language::Italian, FontSetKind::Latin},
    LanguageRow{"ES", Language::Spanish, FontSetKind::Latin},
    LanguageRow{"RU", Language::Russian, FontSetKind::Latin},
    LanguageRow{"JP", Language::Japanese, FontSetKind::Japanese},
    LanguageRow{"CNS", Language::ChineseSimplified, FontSetKind::SimplifiedChinese},
    LanguageRow{"CNT", Language::ChineseTraditional, FontSetKind::TraditionalChinese},
};

} // namespace

std::span<const LanguageRow> LanguageTable() { return kRows; }

// The comparison is case-sensitive, so "DE" finds a row and "de" gives nullptr.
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
    // front() is valid because the table is never empty.
    return row != nullptr ? row->code : kRows.front().code;
}

FontSetKind FontSetFor(Platform::Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr ? row->fontSet : FontSetKind::Latin;
}

} // namespace Tovanel::Framework
