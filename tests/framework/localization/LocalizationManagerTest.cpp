/*
 * Exercises the localization manager in a headless world that supplies preferences, device
 * language, log and content. Constructing a manager picks the start language, loads the table and
 * stores the chosen code, so each test sets preferences and device language first. Later language
 * changes store the new code, switch the font set and notify listeners. Most tables come from an
 * in-memory source, so a test can control exactly which columns and cells exist. The last tests
 * load font assets directly and check which set serves each script.
 */
#include "framework/localization/LocalizationManager.h"

#include "framework/localization/FontManager.h"

#include "platform/content/ContentDatabase.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Platform::Language;
using Platform::LogType;
using Tovanel::Framework::CSVReader;
using Tovanel::Framework::FontManager;
using Tovanel::Framework::LocalizationManager;

namespace {

const std::string kTestContent = std::string(ILVO_TEST_DATA_DIR) + "/localization";

// Serves one text as the packaged resource "Localization"; nullopt means there is none.
CSVReader::ResourceTextSource Table(std::optional<std::string> text) {
    // Captures the text by value, because the callback outlives the parameter of the function that
    // made it.
    return [text](std::string_view name) -> std::optional<std::string> {
        return name == "Localization" ? text : std::nullopt;
    };
}

class LocalizationManagerTest : public ::testing::Test {
protected:
    // The world must exist before the fonts can be loaded through its content database. The check
    // is non-fatal because a constructor cannot use the ASSERT macros.
    LocalizationManagerTest() : world(kTestContent) {
        std::string error;
        fonts = world.Content().Load<FontManager>("assets/FontManager.json", error);
        EXPECT_TRUE(fonts) << error;
    }

    [[nodiscard]] std::string StoredLanguage() {
        return world.Services().Preferences().GetString(LocalizationManager::playerPrefsLanguage, "<none>");
    }

    // Declared before the fonts, so it is built first and destroyed last, after the fixture has
    // released its font manager.
    IlvoTest::HeadlessWorld world;
    std::shared_ptr<FontManager> fonts;
};

} // namespace

TEST_F(LocalizationManagerTest, StartLanguageComesFromThePreferenceThenTheDeviceThenEnglish) {
    struct Case {
        const char* name;
        // nullopt means that nothing is stored, so the device decides. An empty string is a stored
        // value with an unknown code and leads to English.
        std::optional<std::string> stored;
        Language device;
        Language expected;
        // The code found in the preferences after construction. The start writes it back, so an
        // unknown "XX" is replaced by "EN".
        const char* storedAfter;
    };
    const Case cases[] = {
        {"German device", std::nullopt, Language::German, Language::German, "DE"},
        {"Korean device", std::nullopt, Language::Korean, Language::English, "EN"},
        {"plain Chinese device", std::nullopt, Language::Chinese, Language::English, "EN"},
        {"traditional Chinese device", std::nullopt, Language::ChineseTraditional, Language::ChineseTraditional, "CNT"},
        {"stored code wins over the device", "JP", Language::German, Language::Japanese, "JP"},
        {"stored unknown code", "XX", Language::German, Language::English, "EN"},
        {"codes are case-sensitive", "de", Language::German, Language::English, "EN"},
        {"stored empty text", "", Language::French, Language::English, "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's manager stored its own code. Without this, that code would win over
        // the next case's device language.
        world.Services().Preferences().DeleteAll();
        if (c.stored) {
            // The key is written out literally while StoredLanguage() uses the manager's constant,
            // so renaming the constant's value, which would orphan saved choices, fails the test.
            world.Services().Preferences().SetString("languagePref", *c.stored);
        }
        world.Services().Language().SetOverride(c.device);
        world.Log().Clear();

        const LocalizationManager manager(fonts, Table("Key,EN\nA,a\n"));

        EXPECT_EQ(manager.CurrentLanguage(), c.expected);
        EXPECT_EQ(StoredLanguage(), c.storedAfter);
        const std::vector<std::string> info = world.Log().Messages(LogType::Info);
        // Exactly these two messages in this order: the language is chosen first and then saved.
        const std::vector<std::string> expectedInfo{"Loaded language from prefs: " +
                                                        std::string(Platform::LanguageName(c.expected)),
                                                    std::string("Saved language to Prefs: ") + c.storedAfter};
        EXPECT_EQ(info, expectedInfo);
        EXPECT_EQ(world.Log().Count(LogType::Warning) + world.Log().Count(LogType::Error), 0);
    }
}

TEST_F(LocalizationManagerTest, AStoredValueOfAnotherTypeCountsAsUnknown) {
    // A number under the language key is a present but unreadable choice. Japanese on the device
    // shows that this leads to English and not to the device language.
    world.Services().Preferences().SetInt("languagePref", 6);
    world.Services().Language().SetOverride(Language::Japanese);
    const LocalizationManager manager(fonts, Table("Key,EN\nA,a\n"));
    EXPECT_EQ(manager.CurrentLanguage(), Language::English);
    EXPECT_EQ(StoredLanguage(), "EN");
}

TEST_F(LocalizationManagerTest, LookupsThroughTheManager) {
    world.Services().Language().SetOverride(Language::French);
    // ONLY_EN ends after its English cell and EMPTY_FR has an empty French one. Both count as
    // missing in French and fall back to English.
    LocalizationManager manager(fonts, Table("Key,EN,FR,DE,JP\n"
                                             "HELLO,Hello,Bonjour,Hallo,こんにちは\n"
                                             "ONLY_EN,English only\n"
                                             "EMPTY_FR,Empty in French,,Leer,空\n"));
    EXPECT_EQ(manager.GetAvailableLanguages(),
              (std::vector<Language>{Language::English, Language::German, Language::French, Language::Japanese}))
        << "the language table's order, not the columns'";
    struct Case {
        Language language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {Language::French, "HELLO", "Bonjour"},
        {Language::French, "ONLY_EN", "English only"},
        {Language::French, "EMPTY_FR", "Empty in French"},
        {Language::Japanese, "EMPTY_FR", "空"},
        {Language::German, "NOWHERE", "TRANSLATION MISSING: NOWHERE"},
        {Language::Russian, "HELLO", "LANGUAGE MISSING: Russian"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Platform::LanguageName(c.language)) + " " + c.key);
        // Russian has no column in this table. The change is still accepted, and the lookup then
        // reports the missing language and does not fall back to English.
        manager.ChangeLanguage(c.language);
        EXPECT_EQ(manager.GetTranslation(c.key), c.expected);
    }
}

TEST_F(LocalizationManagerTest, TableWithoutRussianOffersNoRussianAndFallsBackToItsFirstLanguage) {
    world.Services().Preferences().SetString("languagePref", "RU");
    // "Notes" is not a language code, so it gives no language and cannot serve as the fallback,
    // although it stands before DE.
    const LocalizationManager manager(fonts, Table("Key,Notes,DE,FR\nHELLO,greeting,Hallo,Bonjour\nBYE,,Tschüss\n"));
    EXPECT_EQ(manager.CurrentLanguage(), Language::Russian) << "the stored choice stands even without its column";
    EXPECT_EQ(manager.GetAvailableLanguages(), (std::vector<Language>{Language::German, Language::French}));
    // The fallback covers a missing key, not a missing language: HELLO exists in German, yet the
    // marker text is returned.
    EXPECT_EQ(manager.GetTranslation("HELLO"), "LANGUAGE MISSING: Russian");

    LocalizationManager french(fonts, Table("Key,DE,FR\nBYE,Tschüss\n"));
    // Needed because the stored preference is still RU, so this manager also starts in Russian.
    // French has no cell for BYE, which brings in the fallback.
    french.ChangeLanguage(Language::French);
    EXPECT_EQ(french.GetTranslation("BYE"), "Tschüss") << "German is the first language of this table";
}

TEST_F(LocalizationManagerTest, ChangeLanguageStoresTheCodeSwitchesFontsAndAnnounces) {
    LocalizationManager manager(fonts, Table("Key,EN,JP\nHELLO,Hello,こんにちは\n"));
    ASSERT_EQ(manager.CurrentFontSet(), fonts->latinSet);
    int announced = 0;
    Language seen = Language::Unknown;
    // The event is static and shared by all managers. The handler refers to local variables, so it
    // must be removed under the same owner before this test ends.
    LocalizationManager::OnUpdateLocalization.Add(this, [&] {
        ++announced;
        seen = manager.CurrentLanguage();
    });
    // Drops the messages of the start, so that the save message checked below comes from the
    // change.
    world.Log().Clear();

    manager.ChangeLanguage(Language::Japanese);

    // Removed right after the one change under test, so the changes in the loop below are not
    // counted.
    LocalizationManager::OnUpdateLocalization.Remove(this);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(seen, Language::Japanese) << "handlers see the new language";
    EXPECT_EQ(StoredLanguage(), "JP");
    EXPECT_TRUE(world.Log().Contains("Saved language to Prefs: JP", LogType::Info));
    EXPECT_EQ(manager.CurrentFontSet(), fonts->japaneseSet);
    EXPECT_EQ(manager.GetTranslation("HELLO"), "こんにちは");

    struct Case {
        Language language;
        // A pointer to member lets each case name the font set it expects, which is then read from
        // the shared font manager.
        std::shared_ptr<Tovanel::Framework::FontSet> FontManager::*set;
    };
    const Case cases[] = {{Language::ChineseSimplified, &FontManager::simpChineseSet},
                          {Language::ChineseTraditional, &FontManager::tradChineseSet},
                          {Language::Russian, &FontManager::latinSet},
                          {Language::Korean, &FontManager::latinSet}};
    for (const Case& c : cases) {
        manager.ChangeLanguage(c.language);
        EXPECT_EQ(manager.CurrentFontSet(), (*fonts).*c.set) << Platform::LanguageName(c.language);
    }
    // Relies on Korean being the last case above. The current language is then Korean, but its
    // stored code is English.
    EXPECT_EQ(StoredLanguage(), "EN") << "a language the game does not offer is stored as English";
}

TEST_F(LocalizationManagerTest, UpperCaseFollowsTheCurrentLanguage) {
    LocalizationManager manager(fonts, Table("Key,EN\nA,a\n"));
    struct Case {
        Language language;
        const char* text;
        const char* upper;
    };
    // The sharp s grows into two letters, so the result can be longer than the input. Scripts
    // without letter case come back unchanged.
    const Case cases[] = {
        {Language::German, "Große Straße", "GROSSE STRASSE"},
        {Language::Russian, "Большая улица", "БОЛЬШАЯ УЛИЦА"},
        {Language::French, "élève", "ÉLÈVE"},
        {Language::Japanese, "大通り", "大通り"},
        {Language::ChineseTraditional, "沒有法語", "沒有法語"},
    };
    // The language changes without a column for it in the table, so upper-casing depends on the
    // current language and not on available translations.
    for (const Case& c : cases) {
        manager.ChangeLanguage(c.language);
        EXPECT_EQ(manager.ToUpperCase(c.text), c.upper);
    }
}

TEST_F(LocalizationManagerTest, BrokenTablesLeaveNoTranslationsButAFinishedStart) {
    struct Case {
        const char* name;
        std::optional<std::string> table;
        const char* error;
    };
    const Case cases[] = {
        {"missing resource", std::nullopt, "no packaged text resource named 'Localization'"},
        {"no Key column", "Id,EN,DE\nHELLO,Hello,Hallo\n", "has no \"Key\" column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ends in Japanese and stores JP, which would otherwise override the
        // German device here.
        world.Services().Preferences().DeleteAll();
        world.Services().Language().SetOverride(Language::German);
        world.Log().Clear();

        LocalizationManager manager(fonts, Table(c.table));

        // One error per broken table: the follow-up steps must not add more of their own.
        EXPECT_EQ(world.Log().Count(LogType::Error), 1) << ::testing::PrintToString(world.Log().Messages());
        EXPECT_TRUE(world.Log().Contains(c.error, LogType::Error));
        EXPECT_TRUE(manager.Table().Containers().empty());
        EXPECT_TRUE(manager.GetAvailableLanguages().empty());
        EXPECT_EQ(manager.GetTranslation("HELLO"), "LANGUAGE MISSING: German");
        // The rest of the start-up still happened.
        EXPECT_EQ(StoredLanguage(), "DE");
        EXPECT_EQ(manager.CurrentFontSet(), fonts->latinSet);
        // Changing the language must still work with no containers. The marker then names the new
        // language.
        manager.ChangeLanguage(Language::Japanese);
        EXPECT_EQ(manager.GetTranslation("HELLO"), "LANGUAGE MISSING: Japanese");
    }
}

TEST_F(LocalizationManagerTest, ReadsThePackagedTableByDefault) {
    world.Services().Language().SetOverride(Language::Russian);
    // No text source is passed, so the table comes from the manager's default one. The second
    // lookup shows that the fallback works there too.
    const LocalizationManager manager(fonts);
    EXPECT_EQ(manager.GetTranslation("STREET"), "Большая улица");
    EXPECT_EQ(manager.GetTranslation("ONLY_EN"), "Only in English");
    EXPECT_EQ(world.Log().Count(LogType::Error), 0);
}

TEST_F(LocalizationManagerTest, WithoutFontManagerThereIsNoFontSet) {
    // A null font manager is accepted: the font set is null and translations are unaffected.
    LocalizationManager manager(nullptr, Table("Key,EN,JP\nA,a,あ\n"));
    manager.ChangeLanguage(Language::Japanese);
    EXPECT_EQ(manager.CurrentFontSet(), nullptr);
    EXPECT_EQ(manager.GetTranslation("A"), "あ");
}

TEST(FontManagerTest, AMissingFontFileIsAnErrorAndItsLanguagesUseASetThatDrawsTheirScript) {
    IlvoTest::HeadlessWorld world(kTestContent);
    std::string error;
    // Loading succeeds although a font file is missing. The failure shows as a logged error and as
    // an incomplete set.
    auto fonts = world.Content().Load<FontManager>("assets/BrokenFontManager.json", error);
    ASSERT_TRUE(fonts) << error;
    EXPECT_TRUE(world.Log().Contains("assets/MissingJapaneseFontSet.json: /regularFont/file: "
                                     "/usr/share/fonts/ilvo-no-such-font/Missing-Regular.otf: missing font file",
                                     LogType::Error))
        << ::testing::PrintToString(world.Log().Messages());
    // The broken set object still exists, so a null check alone would not reveal the problem.
    // IsComplete() is what tells it apart.
    ASSERT_TRUE(fonts->japaneseSet);
    // The stored member keeps the incomplete set, while GetSet returns a replacement. Code that
    // needs a usable font has to go through GetSet.
    EXPECT_FALSE(fonts->japaneseSet->IsComplete());
    // The Chinese faces of the collection have kana too; the latin font would draw boxes.
    EXPECT_EQ(fonts->GetSet(Tovanel::Framework::FontSetKind::Japanese), fonts->simpChineseSet);
    EXPECT_EQ(fonts->GetSet(Tovanel::Framework::FontSetKind::SimplifiedChinese), fonts->simpChineseSet);

    LocalizationManager manager(fonts, Table("Key,EN\nA,a\n"));
    manager.ChangeLanguage(Language::Japanese);
    // The manager takes its set through the same replacement, so the current set is the simplified
    // Chinese one.
    EXPECT_EQ(manager.CurrentFontSet(), fonts->simpChineseSet);

    // With no set able to draw the script the latin set is what is left.
    auto noCjk = world.Content().Load<FontManager>("assets/NoCjkFontManager.json", error);
    ASSERT_TRUE(noCjk) << error;
    EXPECT_EQ(noCjk->GetSet(Tovanel::Framework::FontSetKind::TraditionalChinese), noCjk->latinSet);
}

TEST(FontManagerTest, TheGameFontsOpenWithTheRightFacesOfTheCollections) {
    IlvoTest::HeadlessWorld world;
    std::string error;
    auto fonts = world.Content().Load<FontManager>(FontManager::kDefaultAsset, error);
    ASSERT_TRUE(fonts) << error;
    EXPECT_EQ(world.Log().Count(LogType::Error), 0) << ::testing::PrintToString(world.Log().Messages());
    struct Case {
        const char* name;
        std::shared_ptr<Tovanel::Framework::FontSet> set;
        // Index within the font collection. The CJK sets may share a file and differ just in this
        // number, so a wrong index would draw another region's glyph forms.
        int face;
    };
    // Noto Sans CJK collections hold JP, KR, SC, TC, HK in this order.
    const Case cases[] = {{"latin", fonts->latinSet, 0},
                          {"japanese", fonts->japaneseSet, 0},
                          {"simplified", fonts->simpChineseSet, 2},
                          {"traditional", fonts->tradChineseSet, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal, because the lines below dereference both fonts of the set.
        ASSERT_TRUE(c.set && c.set->IsComplete());
        EXPECT_EQ(c.set->regularFont->FaceIndex(), c.face);
        EXPECT_EQ(c.set->boldFont->FaceIndex(), c.face);
        // Regular and bold use the same face index, so the file is what must differ. Equal files
        // would mean that bold text looks regular.
        EXPECT_NE(c.set->regularFont->File(), c.set->boldFont->File());
    }
}
