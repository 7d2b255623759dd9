#include "platform/services/DeviceLanguage.h"

#include "platform/services/Log.h"

#include <SDL.h>

#include <cstdlib>

namespace Platform {
namespace {

// Larger than the enumeration will grow; values past its end are named "Unknown", so members
// added later are found without a list to keep in step here.
constexpr int kLanguageValueLimit = 256;

// The locale that decides the language of messages, as the C library picks it.
std::string MessagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) return value;
    }
    return {};
}

// "C", "POSIX" and their encodings ("C.UTF-8") ask for untranslated program text.
bool IsUntranslatedLocale(const std::string& locale) {
    const std::string base = locale.substr(0, locale.find_first_of(".@"));
    return base == "C" || base == "POSIX";
}

} // namespace

std::vector<std::string> DeviceLanguage::SystemLocales() {
    std::vector<std::string> locales;
    // As in every program on the system, the C locale means the untranslated text (English),
    // whatever the language list of LANGUAGE says.
    if (IsUntranslatedLocale(MessagesLocale())) return {"en"};
    auto addVariable = [&locales](const char* variable) {
        const char* value = std::getenv(variable);
        if (value && *value) locales.emplace_back(value);
    };
    // LC_ALL and LC_MESSAGES override LANG for messages; SDL's Linux answer starts with LANG
    // and never looks at them, so they go first. Elsewhere they are normally unset.
    addVariable("LC_ALL");
    addVariable("LC_MESSAGES");
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        for (const SDL_Locale* l = list; l->language; ++l) {
            std::string name = l->language;
            if (l->country && *l->country) name += std::string("-") + l->country;
            locales.push_back(std::move(name));
        }
        SDL_free(list);
    }
    addVariable("LANG"); // for systems where SDL reports nothing
    return locales;
}

Language DeviceLanguage::FromLocales(const std::vector<std::string>& locales) {
    for (const std::string& locale : locales) {
        Language language = LanguageFromLocaleTag(locale);
        if (language != Language::Unknown) return language;
    }
    return Language::Unknown;
}

Language DeviceLanguage::FromOverrideText(std::string_view text) {
    if (text != LanguageName(Language::Unknown)) {
        for (int i = 0; i < kLanguageValueLimit; ++i) {
            auto language = static_cast<Language>(i);
            if (LanguageName(language) == text) return language;
        }
    }
    return LanguageFromLocaleTag(text);
}

Language DeviceLanguage::Get() const {
    if (overrideLanguage) return *overrideLanguage;
    if (const char* text = std::getenv(kOverrideVariable); text && *text) {
        Language language = FromOverrideText(text);
        if (language != Language::Unknown) return language;
        Log::Warning(std::string(kOverrideVariable) + "=\"" + text +
                     "\" names no language; using the device's language");
    }
    return FromLocales(SystemLocales());
}

} // namespace Platform
