#pragma once

#include "platform/services/Language.h"

#include <span>
#include <string_view>

namespace Tovanel::Framework {

/// Which of the font manager's four sets draws a language.
enum class FontSetKind { Latin, Japanese, SimplifiedChinese, TraditionalChinese };

/// One language the game offers: its table column and stored preference code, its fonts, its
/// name in its own language (as the language menu shows it) and its locale for text rules such
/// as line breaking.
struct LanguageRow {
    std::string_view code;
    Platform::Language language;
    FontSetKind fontSet;
    std::string_view ownName;
    std::string_view locale;
};

/// The nine offered languages in their fixed order: the order of the containers, of the
/// language menu, and the first one with a column is the fallback for missing keys.
[[nodiscard]] std::span<const LanguageRow> LanguageTable();
/// The row whose code is exactly `code` ("DE"), or nullptr.
[[nodiscard]] const LanguageRow* FindLanguageByCode(std::string_view code);
/// The row of `language`, or nullptr when the game does not offer it.
[[nodiscard]] const LanguageRow* FindLanguageRow(Platform::Language language);
/// The code stored for `language`: its row's code, "EN" for a language without a row.
[[nodiscard]] std::string_view LanguageCode(Platform::Language language);
/// The font set of `language`: its row's set, the latin set for a language without a row.
[[nodiscard]] FontSetKind FontSetFor(Platform::Language language);
/// The name of `language` in that language ("Deutsch"); the member name for a language without
/// a row.
[[nodiscard]] std::string_view OwnLanguageName(Platform::Language language);
/// The locale of `language` ("de"; Japanese asks for breaks between phrases,
/// "ja@lw=phrase"); English's for a language without a row.
[[nodiscard]] std::string_view LanguageLocale(Platform::Language language);

} // namespace Tovanel::Framework
