/*
 * Keeps the current language, its font set and the loaded translations in step. Construction
 * settles the language first, then the fonts, then the table; a later language change repeats the
 * first two steps and raises the event, while a table reload swaps only the translations and
 * raises the same event. Lookups go to the table with the current language passed along. The
 * static font getters reach the instance through the game manager and give null while there is
 * none.
 */
#include "framework/localization/LocalizationManager.h"

#include "framework/core/GameManagerView.h"

#include "platform/render/LineBreaks.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/TextCase.h"

#include <fmt/format.h>

#include <utility>

namespace Tovanel::Framework {

using Platform::Language;

Event<> LocalizationManager::OnUpdateLocalization;

LocalizationManager::LocalizationManager(std::shared_ptr<const FontManager> fonts,
                                         CSVReader::ResourceTextSource resources)
    : allLanguages(LanguageTable()), fontManager(std::move(fonts)) {
    // The language has to be settled before SetFont, which derives both the font set and the
    // line-break locale from it.
    LoadLanguagePref();
    SetFont();
    if (!resources) {
        resources = [](std::string_view name) { return Platform::Services().Resources().Load(name); };
    }
    CSVReader reader(std::move(resources));
    // A missing table was reported by the reader; without it there is nothing to set up.
    if (reader.LoadFromResources(kResourceName)) {
        SetupLocalizations(reader);
    }
}

LocalizationManager* LocalizationManager::Current() {
    GameManagerView* game = GameManagerView::Instance();
    return game != nullptr ? game->Service<LocalizationManager>() : nullptr;
}

std::shared_ptr<Platform::Font> LocalizationManager::CurrentFont(bool bold) {
    const LocalizationManager* manager = Current();
    if (manager == nullptr || !manager->currentFontSet) return nullptr;
    return manager->currentFontSet->Font(bold);
}

std::shared_ptr<Platform::Font> LocalizationManager::FontFor(Platform::Language language, bool bold) {
    const LocalizationManager* manager = Current();
    if (manager == nullptr || !manager->fontManager) return nullptr;
    const std::shared_ptr<FontSet> set = manager->fontManager->GetSet(FontSetFor(language));
    return set ? set->Font(bold) : nullptr;
}

// The device language counts only while no preference is stored. A stored code that matches no row
// gives English: "DE" selects German, but "XX" selects English even on a French device.
void LocalizationManager::LoadLanguagePref() {
    Platform::PreferenceStore& prefs = Platform::Services().Preferences();
    Language chosen = Language::English;
    if (prefs.HasKey(playerPrefsLanguage)) {
        if (const LanguageRow* row = FindLanguageByCode(prefs.GetString(playerPrefsLanguage))) {
            chosen = row->language;
        }
    } else if (const LanguageRow* row = FindLanguageRow(Platform::Services().Language().Get())) {
        chosen = row->language;
    }
    currentLanguage = chosen;
    Platform::Log::Info("Loaded language from prefs: " + std::string(Platform::LanguageName(currentLanguage)));
    // Storing the choice at once also fixes a language taken from the device: the next start finds
    // the key and no longer asks the device.
    SaveLanguagePrev();
}

void LocalizationManager::SaveLanguagePrev() {
    // Stays "EN" when no row matches, so a current language without a row is stored as English.
    std::string_view code = "EN";
    for (const LanguageRow& row : allLanguages) {
        if (row.language == currentLanguage) {
            code = row.code;
        }
    }
    Platform::Services().Preferences().SetString(playerPrefsLanguage, code);
    Platform::Log::Info("Saved language to Prefs: " + std::string(code));
}

void LocalizationManager::SetFont() {
    currentFontSet = fontManager ? fontManager->GetSet(FontSetFor(currentLanguage)) : nullptr;
    // Lines break by the language's own rules, as its fonts draw it.
    Platform::LineBreaks::SetLocale(LanguageLocale(currentLanguage));
}

void LocalizationManager::SetupLocalizations(const CSVReader& reader) {
    (void)localizationContainers.SetupLocalizations(reader);
}

bool LocalizationManager::ReplaceTable(const CSVReader& reader) {
    // Filled apart from the live table, because a failed setup would otherwise leave that one
    // without containers. The move comes before the event, so handlers already read the new texts.
    LocalizationTable fresh;
    if (!fresh.SetupLocalizations(reader)) return false;
    localizationContainers = std::move(fresh);
    if (OnUpdateLocalization.HasHandlers()) OnUpdateLocalization.Raise();
    return true;
}

void LocalizationManager::Test(int line_index, const std::vector<std::string>& line) const {
    Platform::Log::Info("LocFiles: " + std::to_string(line_index));
    for (std::size_t i = 0; i < line.size(); ++i) {
        Platform::Log::Info(fmt::format("Cell {0}: *{1}*", i, line[i]));
    }
}

std::string LocalizationManager::GetTranslation(std::string_view wantedKey) const {
    return localizationContainers.GetTranslation(wantedKey, currentLanguage);
}

// The event comes last because its handlers run inside this call and may ask for translations or
// fonts, which must already be those of the new language.
void LocalizationManager::ChangeLanguage(Language wantedLanguage) {
    currentLanguage = wantedLanguage;
    SaveLanguagePrev();
    SetFont();
    if (OnUpdateLocalization.HasHandlers()) {
        OnUpdateLocalization.Raise();
    }
}

std::vector<Language> LocalizationManager::GetAvailableLanguages() const {
    return localizationContainers.GetAvailableLanguages();
}

std::string LocalizationManager::ToUpperCase(std::string_view text) const {
    return Platform::ToUpper(text, Platform::LanguageTag(currentLanguage));
}

} // namespace Tovanel::Framework
