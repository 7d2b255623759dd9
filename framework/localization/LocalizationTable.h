#pragma once

#include "framework/localization/CSVReader.h"
#include "framework/localization/LocalizationContainer.h"

#include "platform/services/Language.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tovanel::Framework {

/// The translations of every offered language found in a parsed table, and the lookup with
/// its two fallbacks. No engine services: the localization manager owns one and feeds it.
class LocalizationTable {
public:
    /// Name of the column holding the keys.
    static constexpr std::string_view kKeyColumn = "Key";
    /// Text returned, followed by the language's member name, when the language has no column.
    static constexpr std::string_view kLanguageMissing = "LANGUAGE MISSING: ";

    /// Replaces the containers with one per language of the language table that has a column,
    /// in that table's order. Without a "Key" column: an error line and no containers (false).
    /// A key repeated within a language keeps its first translation and logs a warning naming
    /// the key, the language code and the line.
    [[nodiscard]] bool SetupLocalizations(const CSVReader& reader);
    /// One container for `languageToSetup` from column `languageName`: every data line whose key
    /// cell and language cell both exist and are not empty.
    [[nodiscard]] static LocalizationContainer
    AddKeysToLanguage(std::string_view languageName, Platform::Language languageToSetup, const CSVReader& reader);

    /// The text of `wantedKey` in `currentLanguage`; a key missing there gives the first
    /// container's text (or its "TRANSLATION MISSING: " marker); a language without container
    /// gives "LANGUAGE MISSING: " followed by the language's name.
    [[nodiscard]] std::string GetTranslation(std::string_view wantedKey, Platform::Language currentLanguage) const;
    /// The language of every container, in container order.
    [[nodiscard]] std::vector<Platform::Language> GetAvailableLanguages() const;
    /// The container of `language`, or nullptr.
    [[nodiscard]] const LocalizationContainer* FindContainer(Platform::Language language) const;
    [[nodiscard]] const std::vector<LocalizationContainer>& Containers() const { return localizationContainers_; }

private:
    std::vector<LocalizationContainer> localizationContainers_;
};

} // namespace Tovanel::Framework
