#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// Where a line of text may break, by the Unicode line breaking rules (UAX #14) for a locale:
/// no line starts with closing punctuation such as "、" or "。" or with a small kana, words in
/// spaced scripts stay whole, and Japanese breaks between phrases when the locale asks for it
/// ("ja@lw=phrase"). Text layout asks only this class, so a build without the system's Unicode
/// library can supply its own implementation of it.
class LineBreaks {
public:
    LineBreaks() = delete;

    /// Byte offsets into a UTF-8 paragraph (no line feeds), ascending, each above 0 and below
    /// its size, before which a new line may start.
    [[nodiscard]] static std::vector<std::size_t> Opportunities(std::string_view paragraph, std::string_view locale);

    /// The locale texts are laid out for, set with the game's language ("en" at start).
    static void SetLocale(std::string_view locale);
    [[nodiscard]] static const std::string& Locale();
    /// Changes with every new locale, so that layouts made for another one are made again.
    [[nodiscard]] static std::uint64_t Generation();
};

} // namespace Platform
