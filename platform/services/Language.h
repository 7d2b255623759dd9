#pragma once

#include <string_view>

namespace Platform {

/// Languages a device can report. The game offers nine of them; the others exist so that a
/// device language is named rather than lumped into Unknown (a plain Chinese without script or
/// region stays `Chinese`, distinct from the two written variants).
enum class Language {
    Unknown,
    English,
    German,
    French,
    Italian,
    Spanish,
    Russian,
    Japanese,
    ChineseSimplified,
    ChineseTraditional,
    Chinese,
    Korean,
    Portuguese,
    Dutch,
    Polish,
    Turkish,
    Greek,
    Ukrainian,
    Czech,
    Swedish,
    Norwegian,
    Danish,
    Finnish,
    Hungarian,
    Romanian,
    Arabic,
    Hebrew,
    Thai,
    Vietnamese,
    Indonesian,
};

/// The member's name spelled exactly as declared ("ChineseSimplified"); used in log lines and
/// as the entries of the language menu.
[[nodiscard]] std::string_view LanguageName(Language language);

/// BCP 47 tag for culture rules such as upper casing ("de", "zh-Hans"); empty for Unknown.
[[nodiscard]] std::string_view LanguageTag(Language language);

/// Maps a locale name as systems report it (BCP 47 "de-AT", "zh-Hant-HK", POSIX
/// "pt_BR.UTF-8@euro") to a language; "C", "POSIX", empty and unlisted languages give Unknown.
/// Chinese picks its variant from the script (Hans/Hant), else the region (CN, SG, MY are
/// simplified; TW, HK, MO traditional), else stays plain Chinese.
[[nodiscard]] Language LanguageFromLocaleTag(std::string_view tag);

} // namespace Platform
