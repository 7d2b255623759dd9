#pragma once

#include "platform/services/Language.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// The language the device is set to. In order: an override given with SetOverride, the
/// environment variable ILVO_LANGUAGE (a member name such as "German" or a locale such as
/// "de-AT"), then the locales of SystemLocales().
/// The first locale that names a known language wins; Unknown when none does.
class DeviceLanguage {
public:
    static constexpr const char* kOverrideVariable = "ILVO_LANGUAGE";

    /// The device language, looked up afresh at every call (the system may change it).
    [[nodiscard]] Language Get() const;

    /// Makes Get report `language` regardless of the device (tests, a command-line choice).
    void SetOverride(Language language) { overrideLanguage = language; }
    void ClearOverride() { overrideLanguage.reset(); }

    /// The locale names the system reports, most preferred first: LC_ALL and LC_MESSAGES when
    /// set, the platform's preferred locales ("de-AT"), then LANG. When the first set of LC_ALL,
    /// LC_MESSAGES and LANG is the C or POSIX locale, just "en": untranslated English.
    [[nodiscard]] static std::vector<std::string> SystemLocales();

    /// The language of the first locale that names one; Unknown when none does.
    [[nodiscard]] static Language FromLocales(const std::vector<std::string>& locales);

    /// Reads an override text: a member name (exact spelling) or a locale name; Unknown when
    /// it is neither.
    [[nodiscard]] static Language FromOverrideText(std::string_view text);

private:
    std::optional<Language> overrideLanguage;
};

} // namespace Platform
