/*
 * Turns the columns of a parsed CSV into one container per offered language and answers lookups
 * from them. SetupLocalizations walks the language table and lets AddKeysToLanguage fill each
 * container. Container order matters afterwards, because the first one serves as the fallback for
 * keys another language lacks. Lookups before a successful setup find no container and give the
 * language marker.
 */
#include "framework/localization/LocalizationTable.h"

#include "framework/localization/LanguageTable.h"

#include "platform/services/Log.h"

#include <fmt/format.h>

namespace Tovanel::Framework {

bool LocalizationTable::SetupLocalizations(const CSVReader& reader) {
    // Cleared before the check, so a failed setup leaves no texts of an earlier table behind.
    localizationContainers_.clear();
    if (!reader.HasColumn(kKeyColumn)) {
        Platform::Log::Error(fmt::format("Localization table '{}' has no \"{}\" column; no translations are loaded",
                                         reader.SourceName(), kKeyColumn));
        return false;
    }
    // Driven by the language table, not by the CSV header: the order of the columns does not
    // affect which container comes first, and columns with other names are ignored.
    for (const LanguageRow& row : LanguageTable()) {
        if (reader.HasColumn(row.code)) {
            localizationContainers_.push_back(AddKeysToLanguage(row.code, row.language, reader));
        }
    }
    // Still counts as success, since the key column exists; each lookup then gives the language
    // marker.
    if (localizationContainers_.empty()) {
        Platform::Log::Warning(
            fmt::format("Localization table '{}' has no column of any offered language", reader.SourceName()));
    }
    return true;
}

LocalizationContainer LocalizationTable::AddKeysToLanguage(std::string_view languageName,
                                                           Platform::Language languageToSetup,
                                                           const CSVReader& reader) {
    LocalizationContainer container(languageToSetup);
    // Checked here as well because this method can be called directly; the caller then gets an
    // empty container.
    if (!reader.HasColumn(kKeyColumn) || !reader.HasColumn(languageName)) {
        return container;
    }
    const int length = reader.Length();
    const int keyColumn = reader.ColumnIndex(kKeyColumn);
    const int languageColumn = reader.ColumnIndex(languageName);
    for (int r = 0; r < length; ++r) {
        // Cells are paired by the text line they came from, so a short or empty line further up
        // cannot hand one key's translation to the next key.
        const std::string_view* key = reader.GetCell(r, keyColumn);
        const std::string_view* text = reader.GetCell(r, languageColumn);
        // An empty translation is left out instead of stored, so its key counts as missing and can
        // fall back to the first container. It also means that no stored text is empty, which
        // GetTranslation relies on.
        if (key == nullptr || text == nullptr || key->empty() || text->empty()) {
            continue;
        }
        if (!container.AddKey(std::string(*key), std::string(*text))) {
            Platform::Log::Warning(fmt::format("Localization table '{}': key '{}' appears again in column {} at line "
                                               "{}; the first translation is kept",
                                               reader.SourceName(), *key, languageName, reader.LineOfRow(r)));
        }
    }
    return container;
}

std::string LocalizationTable::GetTranslation(std::string_view wantedKey, Platform::Language currentLanguage) const {
    std::string result;
    for (const LocalizationContainer& container : localizationContainers_) {
        if (container.ContainerLanguage() == currentLanguage) {
            result = container.GetTranslatedKey(wantedKey);
        }
    }
    // Example: the first container has PLAY as "Play" and the current one lacks it. The loop gives
    // "TRANSLATION MISSING: PLAY", the marker is found, and the first container's "Play" replaces
    // it. The marker can only have come from a container, so front() exists here.
    if (result.find(LocalizationContainer::kTranslationMissing) != std::string::npos) {
        result = localizationContainers_.front().GetTranslatedKey(wantedKey);
    }
    // With no empty texts stored, an empty result means that no container matched the language.
    if (!result.empty()) {
        return result;
    }
    std::string missing(kLanguageMissing);
    missing += Platform::LanguageName(currentLanguage);
    return missing;
}

std::vector<Platform::Language> LocalizationTable::GetAvailableLanguages() const {
    std::vector<Platform::Language> languages;
    languages.reserve(localizationContainers_.size());
    for (const LocalizationContainer& container : localizationContainers_) {
        languages.push_back(container.ContainerLanguage());
    }
    return languages;
}

// The pointer refers into the vector, so the next SetupLocalizations invalidates it.
const LocalizationContainer* LocalizationTable::FindContainer(Platform::Language language) const {
    for (const LocalizationContainer& container : localizationContainers_) {
        if (container.ContainerLanguage() == language) {
            return &container;
        }
    }
    return nullptr;
}

} // namespace Tovanel::Framework
