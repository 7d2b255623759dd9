#pragma once

#include "framework/core/Event.h"
#include "framework/core/GameService.h"
#include "framework/localization/CSVReader.h"
#include "framework/localization/FontManager.h"
#include "framework/localization/LanguageTable.h"
#include "framework/localization/LocalizationTable.h"

#include "platform/services/Language.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tovanel::Framework {

/// The translation service: chooses the language (the stored preference, else the device's,
/// else English), loads the packaged table "Localization", answers key lookups with their
/// fallbacks, picks the font set of the language and announces language changes. The game
/// manager builds the one instance at start-up; it reads the engine's preferences and device
/// language through the current engine's platform services. Main thread only.
class LocalizationManager final : public GameService {
public:
    /// Preference key holding the chosen language's code.
    static constexpr std::string_view playerPrefsLanguage = "languagePref";
    /// Name of the packaged text resource holding the table.
    static constexpr std::string_view kResourceName = "Localization";

    /// Raised, after a language change, for every localised text to fetch its text again.
    static Event<> OnUpdateLocalization;

    /// Chooses and stores the start language, picks its fonts from `fontManager` (may be null:
    /// no fonts) and loads the table through `resources` (empty: the engine's packaged text
    /// resources). A missing table or one without "Key" column logs an error and leaves no
    /// translations; lookups then give the marker texts.
    explicit LocalizationManager(std::shared_ptr<const FontManager> fontManager,
                                 CSVReader::ResourceTextSource resources = {});

    /// The game manager's localization manager, or null before it exists.
    [[nodiscard]] static LocalizationManager* Current();

    [[nodiscard]] Platform::Language CurrentLanguage() const { return currentLanguage; }
    /// The font set of the current language (null without a font manager).
    [[nodiscard]] const std::shared_ptr<FontSet>& CurrentFontSet() const { return currentFontSet; }
    /// The current language's bold or regular font; null without a manager, a font set or that font.
    [[nodiscard]] static std::shared_ptr<Platform::Font> CurrentFont(bool bold);
    /// The bold or regular font that draws `language` (its own font set), whatever the current
    /// language; null as CurrentFont.
    [[nodiscard]] static std::shared_ptr<Platform::Font> FontFor(Platform::Language language, bool bold);
    [[nodiscard]] const std::shared_ptr<const FontManager>& GetFontManager() const { return fontManager; }

    /// The text of `wantedKey` in the current language; a key missing there gives the first
    /// language's text, then "TRANSLATION MISSING: " + key; a language without column gives
    /// "LANGUAGE MISSING: " + its name.
    [[nodiscard]] std::string GetTranslation(std::string_view wantedKey) const;
    /// Makes `wantedLanguage` current, stores its code, switches the font set and raises
    /// OnUpdateLocalization (its handlers run inside this call).
    void ChangeLanguage(Platform::Language wantedLanguage);
    /// The languages the table has a column for, in the language table's order.
    [[nodiscard]] std::vector<Platform::Language> GetAvailableLanguages() const;
    /// Upper case by the current language's rules (German ß becomes SS; CJK is unchanged).
    [[nodiscard]] std::string ToUpperCase(std::string_view text) const;

    /// The loaded translations.
    [[nodiscard]] const LocalizationTable& Table() const { return localizationContainers; }
    /// Takes the translations of a table read again (a saved file while the game runs) and
    /// raises OnUpdateLocalization so every shown text is translated anew; false, keeping the
    /// old translations, when the table has no usable rows.
    bool ReplaceTable(const CSVReader& reader);

private:
    void LoadLanguagePref();
    void SaveLanguagePrev();
    void SetFont();
    void SetupLocalizations(const CSVReader& reader);
    // Dumps one parsed line; kept for looking into a broken table by hand.
    void Test(int line_index, const std::vector<std::string>& line) const;

    std::span<const LanguageRow> allLanguages;
    Platform::Language currentLanguage = Platform::Language::English;
    std::shared_ptr<FontSet> currentFontSet;
    LocalizationTable localizationContainers;
    std::shared_ptr<const FontManager> fontManager;
};

} // namespace Tovanel::Framework
