// The start menu: continue, the collection and the credits, the settings panel with its
// language list and the three volume sliders (stored preference and mixer agree in dB, the
// slider shows the level on its perceptual scale), the
// reset panel, and the developer's level chooser.

#include "game/screens/MainMenuScreen.h"

#include "game/audio/StoredVolumes.h"

#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/render/Font.h"
#include "platform/services/PlatformServices.h"
#include "tests/game/screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tovanel::Framework::GameExtensions;
using Tovanel::Framework::GameState;
using Tovanel::Framework::LocalizationManager;
using Tovanel::ILVO::MainMenuScreen;

// Fixture for tests against the loaded main scene. The helpers look their objects up on each call
// instead of keeping references, so a test can restart the world, load the scene again and go on
// using Menu() and Mixer().
class MainMenuScreenTest : public IlvoTest::ScreenFixture {
protected:
    MainMenuScreen& Menu() { return Find<MainMenuScreen>("MainMenu"); }
    bool Shown(const char* panel) { return Object(panel).IsActiveSelf(); }
    // Goes through the menu's own audioMixer reference, so the tests read the mixer that the
    // sliders drive. The scene must have assigned it, as it is dereferenced unchecked.
    Platform::AudioMixer& Mixer() { return *Menu().audioMixer; }
    // Keeps the recorded preference writes whose key ends in "Volume" and formats them as
    // key=value. Writes of other settings, such as the language, do not disturb the counts.
    std::vector<std::string> VolumeWrites() {
        std::vector<std::string> out;
        for (const auto& w : world.PreferenceWrites()) {
            if (w.key.ends_with("Volume")) out.push_back(w.key + "=" + w.value);
        }
        return out;
    }
};

TEST_F(MainMenuScreenTest, AFirstStartPlaysMusicAndEffectsAtFullLevelAndVocalsSilent) {
    MainMenuScreen& menu = Menu();
    ASSERT_TRUE(menu.GetGameObject().IsActiveSelf());
    // A slider at 1 stands for 0 dB and a slider at 0 for the -80 dB floor, so the three sliders
    // here and the three mixer values below must agree pairwise.
    EXPECT_FLOAT_EQ(menu.musicSlider->Value(), 1.0f);
    EXPECT_FLOAT_EQ(menu.vocalsSlider->Value(), 0.0f);
    EXPECT_FLOAT_EQ(menu.effectsSlider->Value(), 1.0f);
    EXPECT_FLOAT_EQ(*Mixer().GetFloat("MusicVolume"), 0.0f);
    EXPECT_FLOAT_EQ(*Mixer().GetFloat("VocalsVolume"), -80.0f);
    EXPECT_FLOAT_EQ(*Mixer().GetFloat("EffectsVolume"), 0.0f);
    EXPECT_TRUE(world.Log().Contains("Load music volume to: 0 Value now: 0", Platform::LogType::Info));
    EXPECT_TRUE(world.Log().Contains("Load vocals volume to: -80 Value now: -80", Platform::LogType::Info));
    EXPECT_TRUE(world.Log().Contains("Load effects volume to: 0 Value now: 0", Platform::LogType::Info));
    // Loading puts values on sliders and mixer, and that must not run the path that stores a level
    // the player has moved.
    EXPECT_TRUE(VolumeWrites().empty()) << "loading the levels stores nothing";
}

TEST_F(MainMenuScreenTest, StoredLevelsComeBackOnSlidersAndMixerAtTheNextStart) {
    // Levels stored in dB, as every earlier version stored them, keep their meaning.
    world.Services().Preferences().SetFloat("MusicVolume", -12.5f);
    world.Services().Preferences().SetFloat("VocalsVolume", -3.0f);
    world.Services().Preferences().SetFloat("EffectsVolume", -80.0f);
    // The levels are written before the restart, because the fixture's menu has already loaded its
    // own. The new start has to read them from the preferences, which outlive the restart.
    world.Restart();
    // The restarted world needs its portrait size and its scene set up again before the menu can
    // be looked up.
    world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    world.Step(2);
    // The position is the square root of the gain: -12.5 dB is a gain of 10^(-12.5/20) = 0.237,
    // and its root is 0.487. For the vocals, -3 dB is a gain of 0.708 and a position of 0.841.
    EXPECT_NEAR(Menu().musicSlider->Value(), 0.487f, 1e-3f);
    EXPECT_FLOAT_EQ(*Mixer().GetFloat("MusicVolume"), -12.5f);
    EXPECT_NEAR(Menu().vocalsSlider->Value(), 0.841f, 1e-3f);
    EXPECT_FLOAT_EQ(*Mixer().GetFloat("VocalsVolume"), -3.0f);
    // The floor is a special case. The curve alone would put -80 dB at 0.01, but a silent level
    // has to rest at exactly 0.
    EXPECT_FLOAT_EQ(Menu().effectsSlider->Value(), 0.0f);
    EXPECT_FLOAT_EQ(*Mixer().GetFloat("EffectsVolume"), -80.0f);
    EXPECT_TRUE(world.Log().Contains("Load music volume to: -12.5 Value now: -12.5", Platform::LogType::Info));
}

TEST_F(MainMenuScreenTest, MovingASliderSetsTheMixerLogsAndStoresTheLevelInDecibels) {
    struct Case {
        const char* slider;
        const char* parameter;
        const char* logLine;
    };
    // One position for all three sliders, so a slider wired to another one's parameter, log line
    // or key shows up under its own trace.
    for (const Case& c : {Case{"MusicSlider", "MusicVolume", "Set music volume to: -20"},
                          Case{"VocalsSlider", "VocalsVolume", "Set vocals volume to: -20"},
                          Case{"EffectsSlider", "EffectsVolume", "Set effects volume to: -20"}}) {
        SCOPED_TRACE(c.slider);
        // Squaring 0.31622776 gives the gain 0.1, and 20 * log10(0.1) is -20 dB.
        Find<Platform::Slider>(c.slider).SetValue(0.31622776f); // gain 0.1
        EXPECT_NEAR(*Mixer().GetFloat(c.parameter), -20.0f, 1e-4f);
        EXPECT_TRUE(world.Log().Contains(c.logLine, Platform::LogType::Info));
        // The default of 99 dB lies far from the expected level, so a key that was not stored
        // fails instead of passing by chance.
        EXPECT_NEAR(world.Services().Preferences().GetFloat(c.parameter, 99.0f), -20.0f, 1e-4f);
    }
    // One write per moved slider. A second write for the same move, or one left over from loading,
    // would raise the count.
    EXPECT_EQ(VolumeWrites().size(), 3u);
    // The mixer is the one the game's music and vocals play through.
    auto* registry = Tovanel::Framework::PrefabManager::Instance();
    EXPECT_NEAR(registry->musicMixer->VolumeDb(), -20.0f, 1e-4f);
    EXPECT_NEAR(registry->vocalsMixer->VolumeDb(), -20.0f, 1e-4f);
}

// A plain TEST: the conversions are static functions that need neither a world nor a scene.
TEST(StoredVolumes, TheSliderScaleIsPerceptualAndKeepsWhatStoredLevelsMean) {
    using Tovanel::ILVO::StoredVolumes;
    struct Case {
        float position;
        float db;
    };
    // The gain grows with the square of the position: the lower half is quiet, not silent.
    for (const Case& c : {Case{1.0f, 0.0f}, Case{0.5f, -12.0412f}, Case{0.25f, -24.0824f}, Case{0.1f, -40.0f},
                          Case{0.01f, -80.0f}, Case{0.0f, -80.0f}}) {
        SCOPED_TRACE(c.position);
        // In dB the square law is 40 * log10(position): 0.5 gives -12.04 and 0.1 gives -40. At
        // 0.01 the curve reaches -80, the floor that also stands in for the minus infinity of
        // position 0.
        EXPECT_NEAR(StoredVolumes::SliderToDb(c.position), c.db, 1e-3f);
    }
    // Positions outside 0 to 1 are clamped to the ends, so no input goes below the floor or above
    // full level.
    EXPECT_FLOAT_EQ(StoredVolumes::SliderToDb(-1.0f), -80.0f);
    EXPECT_FLOAT_EQ(StoredVolumes::SliderToDb(2.0f), 0.0f);
    for (float db : {0.0f, -3.0f, -12.5f, -40.0f, -79.0f}) {
        SCOPED_TRACE(db);
        // Going to a position and back must return the same level, or a stored volume would drift.
        // -79 dB is the tight case: it lands at about 0.0106, just above the point where the floor
        // begins.
        EXPECT_NEAR(StoredVolumes::SliderToDb(StoredVolumes::DbToSlider(db)), db, 1e-3f);
    }
    EXPECT_FLOAT_EQ(StoredVolumes::DbToSlider(-80.0f), 0.0f);
    // A level above 0 dB would come out at about 1.41 on the curve and is held at the slider's
    // end.
    EXPECT_FLOAT_EQ(StoredVolumes::DbToSlider(6.0f), 1.0f);
}

TEST_F(MainMenuScreenTest, TheChooserStaysWithinTheCatalogue) {
    MainMenuScreen& menu = Menu();
    // Level numbers in the chooser count from 1, so the number of levels is also the last valid
    // number.
    const int last = Tovanel::Framework::PrefabManager::Instance()->NumberOfLevels();
    // With a single level the final step down could not move, and the last expectation would be
    // wrong.
    ASSERT_GT(last, 1);
    EXPECT_EQ(menu.levelNumberToLoad, 1) << "the chooser starts at the first level";
    EXPECT_EQ(menu.levelSelectionText->GetText(), "1");
    menu.ButtonChangeLevel(false);
    EXPECT_EQ(menu.levelNumberToLoad, 1) << "no wrap-around below 1";
    // From level 1 it takes last - 1 presses to reach the end, so last + 3 presses leave four that
    // must have no effect.
    for (int i = 0; i < last + 3; ++i) menu.ButtonChangeLevel(true);
    EXPECT_EQ(menu.levelNumberToLoad, last) << "no wrap-around past the last level";
    EXPECT_EQ(menu.levelSelectionText->GetText(), std::to_string(last));
    menu.ButtonChangeLevel(false);
    EXPECT_EQ(menu.levelSelectionText->GetText(), std::to_string(last - 1));
}

// Every character of a UTF-8 text has a glyph of its own in the font.
bool DrawsAll(Platform::Font& font, const std::string& text) {
    // The loop header has no increment, because a character takes one to four bytes and the body
    // advances by that length.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // otherwise four. The text is expected to be valid UTF-8.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves the payload bits of the lead byte: a mask of 0x1F for two bytes, 0x0F
        // for three, 0x07 for four.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        // Each following byte adds six bits. "日" is E6 97 A5: 6, then 0x197, then 0x65E5. The
        // second bound keeps a text cut off inside a character from being read past its end.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (!font.HasGlyph(c)) return false;
        i += length;
    }
    // An empty text has no character to miss and counts as drawable.
    return true;
}

TEST_F(MainMenuScreenTest, TheLanguageListNamesEachLanguageInItsOwnScriptAndChangesTheLanguageAtOnce) {
    Platform::Dropdown& dropdown = *Menu().languageDropdown;
    std::vector<std::string> shown;
    for (const auto& o : dropdown.Options()) shown.push_back(o.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"English", "Deutsch", "Français", "Italiano", "Español", "Русский",
                                               "日本語", "简体中文", "繁體中文"}));
    EXPECT_EQ(dropdown.Value(), 0);
    EXPECT_EQ(dropdown.CaptionText()->GetText(), "English");
    // With English current, the open list still draws every name with real glyphs.
    Menu().ButtonSettings();
    // The entries' labels exist in the list object that opening the dropdown provides, so it must
    // be open before they can be inspected.
    dropdown.Show();
    ASSERT_NE(dropdown.ListObject(), nullptr);
    int items = 0;
    for (Platform::Text* label : dropdown.ListObject()->GetComponentsInChildren<Platform::Text>()) {
        SCOPED_TRACE(label->GetText());
        ASSERT_NE(label->GetFont(), nullptr);
        EXPECT_TRUE(DrawsAll(*label->GetFont(), label->GetText()));
        ++items;
    }
    // The count proves that the loop above saw every language; with no labels found, its checks
    // would all pass unnoticed.
    EXPECT_EQ(items, 9);
    dropdown.Hide();

    // Entries count from 0, so 6 is the seventh name, 日本語. The dropdown is found by object name
    // here, and the caption check below shows that it is the same one the menu refers to.
    Find<Platform::Dropdown>("Language").SetValue(6);
    EXPECT_EQ(LocalizationManager::Current()->CurrentLanguage(), Platform::Language::Japanese);
    EXPECT_EQ(Object("Play").GetComponentInChildren<Platform::Text>()->GetText(), "プレイ")
        << "the menu follows at once";
    // The language is stored by its code, not by its list index, so the stored choice does not
    // depend on which languages the list offers.
    EXPECT_EQ(world.Services().Preferences().GetString("languagePref"), "JP");
    EXPECT_EQ(dropdown.CaptionText()->GetText(), "日本語");
    EXPECT_TRUE(DrawsAll(*dropdown.CaptionText()->GetFont(), "日本語"));
}

TEST_F(MainMenuScreenTest, PanelsToggleAndTheMenuAlwaysOpensOnItsMainPage) {
    MainMenuScreen& menu = Menu();
    EXPECT_FALSE(Shown("SettingsPanel"));
    // This press goes through the scene's button and so also tests its wiring; the reset panel
    // below is opened by calling the handler directly.
    Click(Object("Settings"));
    EXPECT_TRUE(Shown("SettingsPanel")) << "the settings button opens the panel";
    menu.ButtonResetPanel();
    EXPECT_TRUE(Shown("ResetPanel"));

    // True means that the menu has used up the back press. The reset panel lies over the settings
    // and goes first.
    EXPECT_TRUE(menu.ButtonBack()) << "back closes the panel on top first";
    EXPECT_FALSE(Shown("ResetPanel"));
    EXPECT_TRUE(Shown("SettingsPanel"));
    // Opened again so that both panels are open when the menu is left. Otherwise the check that
    // returning closes the reset panel would prove nothing.
    menu.ButtonResetPanel();

    ChangeTo(GameState::LEVEL_SELECTION);
    EXPECT_FALSE(menu.GetGameObject().IsActiveSelf());
    ChangeTo(GameState::START_MENU);
    EXPECT_TRUE(menu.GetGameObject().IsActiveSelf());
    EXPECT_FALSE(Shown("SettingsPanel"));
    EXPECT_FALSE(Shown("ResetPanel"));
    EXPECT_FALSE(menu.ButtonBack()) << "nothing open: the menu leaves back to the application";
}

TEST_F(MainMenuScreenTest, AStateButtonPressedWhileAChangeIsUnderWayChangesNothing) {
    MainMenuScreen& menu = Menu();
    menu.ButtonCardCollection();
    // No frame passes between the two calls, so the change to the collection is still pending. The
    // first request wins and the credits are dropped, not queued.
    menu.ButtonStartCredits();
    world.Step(2);
    EXPECT_EQ(State(), GameState::LEVEL_SELECTION);
}

TEST_F(MainMenuScreenTest, HardResetForgetsTheUnlocksAndStartsTheTutorial) {
    auto* registry = Tovanel::Framework::PrefabManager::Instance();
    // Gives the reset something to forget; on a fresh start the levels are locked anyway.
    for (int i = 0; i < 3; ++i) registry->GetLevel(i)->SetUnlocked(true);
    Menu().ButtonHardReset();
    for (int i = 0; i < registry->NumberOfLevels(); ++i) EXPECT_FALSE(registry->GetLevel(i)->IsUnlocked()) << i;
    ASSERT_NE(Manager().CurrentLevel(), nullptr);
    EXPECT_EQ(Manager().CurrentLevel()->SceneName(), "Tutorial");
    EXPECT_EQ(State(), GameState::MAIN_PHASE) << "the tutorial has no story screen";
}

// The developer panel is a scene setting; a small screen built in code shows both settings.
TEST(MainMenuScreenDeveloperPanel, IsShownExactlyWhenTheSceneEnablesIt) {
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        IlvoTest::HeadlessWorld world;
        Platform::GameObject& screen = world.Engine().CreateGameObject("Menu");
        // The object stays inactive until its fields are set, so the menu sees the chosen setting
        // when activation starts it.
        screen.SetActive(false);
        Platform::GameObject& panel = world.Engine().CreateGameObject("Developer", &screen.GetTransform());
        auto& menu = screen.AddComponent<MainMenuScreen>();
        menu.activeState = GameState::NONE;
        menu.showDeveloperOptions = enabled;
        menu.developerPanel = &panel;
        screen.SetActive(true);
        EXPECT_EQ(panel.IsActiveSelf(), enabled);
        // The chooser starts at level 1 whether or not the panel is shown, and although no text,
        // slider or dropdown is assigned here.
        EXPECT_EQ(menu.levelNumberToLoad, 1);
    }
}

// A table without some languages' columns: the list offers only those it has, in the fixed
// language order, and maps the chosen entry back through the same list.
TEST(MainMenuScreenLanguages, LanguagesWithoutAColumnAreNotOffered) {
    GameExtensions& ext = GameExtensions::Instance();
    // The extensions are one instance shared by the whole process, so a copy is kept and put back
    // at the end for the tests that follow.
    const GameExtensions saved = ext;
    ext.localizationManager =
        [](Tovanel::Framework::GameManagerView&) -> std::shared_ptr<Tovanel::Framework::GameService> {
        // The loader ignores the requested name and returns this small table, so the game's real
        // texts play no part.
        return std::make_shared<LocalizationManager>(
            Tovanel::Framework::FontManager::FromRegistry(), [](std::string_view) {
                // The columns stand in another order than the language list. The expected English,
                // Deutsch, 日本語 shows that the fixed order decides.
                return std::optional<std::string>("Key,JP,DE,EN\nMENU_PLAY,プレイ,Spielen,Play\n");
            });
    };
    {
        // The inner scope ends the world before the extensions are restored, so the replaced
        // factory stays in place for the world's whole life.
        IlvoTest::HeadlessWorld world;
        world.Services().Language().SetOverride(Platform::Language::German);
        ASSERT_TRUE(world.LoadSceneNow("MainScene"));
        world.Step(2);
        MainMenuScreen* menu = nullptr;
        // Inactive objects are searched too. The loop keeps the last match, and the check below
        // catches a scene without a menu.
        for (auto* m : world.Engine().FindObjectsOfType<MainMenuScreen>(true)) menu = m;
        ASSERT_NE(menu, nullptr);
        Platform::Dropdown& dropdown = *menu->languageDropdown;
        std::vector<std::string> shown;
        for (const auto& o : dropdown.Options()) shown.push_back(o.text);
        EXPECT_EQ(shown, (std::vector<std::string>{"English", "Deutsch", "日本語"}));
        EXPECT_EQ(dropdown.Value(), 1) << "the current language is selected";
        // In the shortened list 2 is Japanese; in the full list it would be French. Using the
        // index without the mapping would pick the wrong language.
        dropdown.SetValue(2);
        EXPECT_EQ(LocalizationManager::Current()->CurrentLanguage(), Platform::Language::Japanese);
    }
    ext = saved;
}

} // namespace

// The comfort panel, opened from the settings, shows each setting's value in the player's language;
// a press on a value moves it on, stores it under its own key and shows the new value; Escape
// closes the comfort panel before the settings.
TEST_F(MainMenuScreenTest, ComfortButtonsSwitchStoreAndShowEachSetting) {
    // Fixes the reduced-motion setting to off, so the first press has a known value to switch
    // from, whatever the device reports.
    world.Services().Motion().SetOverride(false);
    MainMenuScreen& menu = Menu();
    Click(Object("Settings"));
    Click(Object("ComfortButton"));
    ASSERT_TRUE(Shown("ComfortPanel"));
    // Comparing translation keys instead of texts keeps the test independent of the wording and
    // the current language.
    EXPECT_EQ(menu.motionValue->translationKey, "COMFORT_OFF");
    EXPECT_EQ(menu.textScaleValue->translationKey, "COMFORT_TEXT_100");
    EXPECT_EQ(menu.handValue->translationKey, "COMFORT_RIGHT");

    struct Case {
        const char* button;
        Tovanel::Framework::LocalizeUIText* value;
        const char* key;
        const char* stored;
        const char* shows;
    };
    const Case cases[] = {
        {"ComfortMotion", menu.motionValue.Get(), "ReduceMotion", "1", "COMFORT_ON"},
        {"ComfortTextSize", menu.textScaleValue.Get(), "TextScale", "125", "COMFORT_TEXT_125"},
        {"ComfortTap", menu.tapToMoveValue.Get(), "TapToMove", "1", "COMFORT_ON"},
        {"ComfortHand", menu.handValue.Get(), "HandSide", "Left", "COMFORT_LEFT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Click(Object(c.button));
        auto& prefs = world.Services().Preferences();
        const std::string key = c.key;
        // The hand side is stored as a string and the other settings as integers. The default of
        // -1 matches no expected value, so a missing key fails.
        EXPECT_EQ(key == "HandSide" ? prefs.GetString(key) : std::to_string(prefs.GetInt(key, -1)), c.stored);
        EXPECT_EQ(c.value->translationKey, c.shows);
    }
    // The loop has left the size at 125 %, so the first press goes to 150 % and the second wraps
    // to 100 %.
    Click(Object("ComfortTextSize"));
    Click(Object("ComfortTextSize"));
    EXPECT_EQ(menu.textScaleValue->translationKey, "COMFORT_TEXT_100") << "150 % wraps back to 100 %";

    EXPECT_TRUE(menu.ButtonBack());
    EXPECT_FALSE(Shown("ComfortPanel"));
    EXPECT_TRUE(Shown("SettingsPanel"));
}
