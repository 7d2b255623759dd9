#pragma once

#include <string>
#include <string_view>

namespace Platform {

/// Upper-cases UTF-8 text by the casing rules of a culture given as a BCP 47 tag ("de", "tr",
/// "el", "zh-Hant"; POSIX "tr_TR" is accepted too). Full mappings apply: German ß becomes SS,
/// Greek loses its accents in capitals, Turkish and Azeri map i to İ; scripts without case (CJK)
/// pass unchanged. An empty or unknown tag uses the language-neutral rules. Text that is not
/// valid UTF-8 is returned unchanged, with a warning.
[[nodiscard]] std::string ToUpper(std::string_view utf8, std::string_view languageTag);

} // namespace Platform
