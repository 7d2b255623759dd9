/*
 * Checks that localized texts take their translation and font from the localization manager,
 * follow language changes while they live and drop out once destroyed. The fixture first cuts the
 * process-wide game extensions down to the localization factory. Start then sets the device
 * language, loads the scene and picks up the manager, in that order. After that ChangeLanguage is
 * the trigger, and the strings and fonts of the text components are what the tests read. Two tests
 * work without Start, to cover a text that exists before the manager and one that never gets a
 * manager.
 */
#include "framework/localization/LocalizeMe.h"

#include "framework/core/GameExtensions.h"
#include "framework/core/GameManagerView.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/localization/LocalizeTextMesh.h"
#include "framework/localization/LocalizeUIText.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>

using Platform::Language;
using Platform::LogType;
using Tovanel::Framework::GameExtensions;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::LocalizationManager;
using Tovanel::Framework::LocalizeMe;
using Tovanel::Framework::LocalizeTextMesh;
using Tovanel::Framework::LocalizeUIText;

namespace {

// The test scene holds the game manager (only the localization service is kept), two world texts
// (one bold and upper-cased), one text without a TextMesh and one user-interface text.
class LocalizeMeTest : public ::testing::Test {
protected:
    // The swap is done here, before a test loads the scene, so the game manager in it finds no
    // other service factory to use. The full copy is taken first because the one factory that
    // stays is put back from it after the reset.
    LocalizeMeTest() : world(std::string(ILVO_TEST_DATA_DIR) + "/localization") {
        GameExtensions& ext = GameExtensions::Instance();
        savedExtensions = ext;
        ext = GameExtensions{};
        ext.localizationManager = savedExtensions.localizationManager;
    }
    // The extensions are a singleton that outlives the test, so without this later tests would run
    // with the other factories gone.
    ~LocalizeMeTest() override { GameExtensions::Instance() = savedExtensions; }

    // The override comes before the scene load because the manager takes its first language while
    // it is being created. The function returns void since the ASSERT macros need that.
    void Start(Language device) {
        world.Services().Language().SetOverride(device);
        ASSERT_TRUE(world.LoadSceneNow("MainScene"));
        manager = LocalizationManager::Current();
        ASSERT_NE(manager, nullptr);
    }

    // Uses EXPECT, since ASSERT cannot be used in a function that returns a value. The object's
    // name goes into the message to tell which lookup failed.
    template <class T>
    T& Find(const std::string& object) {
        Platform::GameObject* found = world.Engine().Find(object);
        EXPECT_NE(found, nullptr) << object;
        T* component = found != nullptr ? found->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << object;
        return *component;
    }

    GameExtensions savedExtensions;
    IlvoTest::HeadlessWorld world;
    // Not owned. Null until Start has run, so a test that loads the scene itself goes through
    // LocalizationManager::Current() instead.
    LocalizationManager* manager = nullptr;
};

} // namespace

// German shows that upper-casing is more than a letter-by-letter mapping: "ß" has to become "SS",
// so "Große Straße" turns into "GROSSE STRASSE". The caption shows the same words without
// upper-casing.
TEST_F(LocalizeMeTest, TextsTakeTheirTranslationAndFontWhenCreated) {
    Start(Language::German);
    ASSERT_EQ(manager->CurrentLanguage(), Language::German);
    const auto& fonts = *manager->GetFontManager();

    Platform::TextMesh& sign = *Find<LocalizeTextMesh>("StreetSign").MyText();
    EXPECT_EQ(sign.Text(), "GROSSE STRASSE") << "upper case by the German rules";
    EXPECT_EQ(sign.GetFont(), fonts.latinSet->boldFont);

    Platform::TextMesh& plain = *Find<LocalizeTextMesh>("Plain").MyText();
    EXPECT_EQ(plain.Text(), "Nicht auf Französisch");
    EXPECT_EQ(plain.GetFont(), fonts.latinSet->regularFont);

    Platform::Text& caption = *Find<LocalizeUIText>("Caption").MyText();
    EXPECT_EQ(caption.GetText(), "Große Straße");
    EXPECT_EQ(caption.GetFont(), fonts.latinSet->regularFont);

    // Bare has the localizing component but nothing to write to. That gives a logged error and a
    // null MyText, yet the component still takes over the current font set.
    EXPECT_EQ(Find<LocalizeTextMesh>("Bare").MyText(), nullptr);
    EXPECT_TRUE(world.Log().Contains("LocalizeTextMesh on Bare: the object has no TextMesh", LogType::Error));
    EXPECT_EQ(Find<LocalizeTextMesh>("Bare").CurrentSet(), fonts.latinSet) << "the base hook still ran";
}

// The references are taken once and kept over three language changes, so the test proves that the
// same live objects are re-texted and not replaced by new ones.
TEST_F(LocalizeMeTest, ChangeLanguageReTextsEveryLiveTextInTheNewFonts) {
    Start(Language::English);
    const auto& fonts = *manager->GetFontManager();
    Platform::TextMesh& sign = *Find<LocalizeTextMesh>("StreetSign").MyText();
    Platform::TextMesh& plain = *Find<LocalizeTextMesh>("Plain").MyText();
    Platform::Text& caption = *Find<LocalizeUIText>("Caption").MyText();
    ASSERT_EQ(sign.Text(), "MAIN STREET");

    manager->ChangeLanguage(Language::Japanese);
    // The choice is also stored in the preferences, as the short code "JP" and not as the
    // language's name.
    EXPECT_EQ(world.Services().Preferences().GetString("languagePref"), "JP");
    EXPECT_EQ(manager->CurrentFontSet(), fonts.japaneseSet);
    EXPECT_EQ(sign.Text(), "大通り");
    EXPECT_EQ(sign.GetFont(), fonts.japaneseSet->boldFont);
    EXPECT_EQ(plain.Text(), "フランス語なし");
    EXPECT_EQ(plain.GetFont(), fonts.japaneseSet->regularFont);
    EXPECT_EQ(caption.GetText(), "大通り");
    EXPECT_EQ(caption.GetFont(), fonts.japaneseSet->regularFont);

    // Russian shares the latin set, so this step also shows the fonts going back from the Japanese
    // set.
    manager->ChangeLanguage(Language::Russian);
    EXPECT_EQ(sign.Text(), "БОЛЬШАЯ УЛИЦА");
    EXPECT_EQ(sign.GetFont(), fonts.latinSet->boldFont);

    manager->ChangeLanguage(Language::French);
    EXPECT_EQ(plain.Text(), "Not in French") << "an empty French cell falls back to English";
    EXPECT_EQ(sign.Text(), "GRAND-RUE");
}

TEST_F(LocalizeMeTest, ADestroyedTextIsNoLongerUpdated) {
    Start(Language::English);
    // Four handlers: StreetSign, Plain, Caption and Bare. The text without a TextMesh subscribes
    // as well.
    const std::size_t live = LocalizationManager::OnUpdateLocalization.Count();
    EXPECT_EQ(live, 4u);
    world.Engine().Destroy(*world.Engine().Find("Plain"));
    // The step lets the destruction go through before the handlers are counted again.
    world.Step();
    EXPECT_EQ(LocalizationManager::OnUpdateLocalization.Count(), live - 1);
    // The event must still reach the texts that are left after one handler has been taken out.
    manager->ChangeLanguage(Language::German);
    EXPECT_EQ(Find<LocalizeTextMesh>("StreetSign").MyText()->Text(), "GROSSE STRASSE");
}

// The first menu state is announced before the services exist, so a text can be created before
// the localization manager: it keeps its authored text meanwhile and catches up once the
// manager is there, and a language change reaches it in any case.
TEST_F(LocalizeMeTest, ATextCreatedBeforeTheManagerShowsItsTranslationOnceTheManagerExists) {
    world.Services().Language().SetOverride(Language::German);
    Platform::GameObject& early = world.Engine().CreateGameObject("Early");
    // The object is made before the scene load and has to be there after it, so it must not be
    // cleared away with the old scene.
    early.SetSurvivesSceneLoads(true);
    // Kept inactive while it is put together, so that the key and the upper-case flag are already
    // set when the component first becomes active.
    early.SetActive(false);
    auto& text = early.AddComponent<Platform::TextMesh>();
    text.SetText("as authored");
    auto& localize = early.AddComponent<LocalizeTextMesh>();
    localize.translationKey = "STREET";
    localize.toUpperCase = true;
    early.SetActive(true);
    EXPECT_EQ(text.Text(), "as authored");
    EXPECT_TRUE(localize.IsWaitingForManager());
    EXPECT_EQ(world.Log().Count(LogType::Error), 0) << "waiting for the manager is no error";

    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    ASSERT_NE(LocalizationManager::Current(), nullptr);
    world.Step();
    EXPECT_EQ(text.Text(), "GROSSE STRASSE");
    // Only upper case was asked for, not bold, so the regular font is expected here, unlike for
    // StreetSign.
    EXPECT_EQ(text.GetFont(), LocalizationManager::Current()->GetFontManager()->latinSet->regularFont);
    EXPECT_FALSE(localize.IsWaitingForManager());

    // The text has caught up by now. This change checks that it also listens to the manager from
    // here on.
    LocalizationManager::Current()->ChangeLanguage(Language::Russian);
    EXPECT_EQ(text.Text(), "БОЛЬШАЯ УЛИЦА");
}

// Uses no fixture and loads no scene, so no manager ever appears. The event is static, so the last
// check also relies on earlier tests having removed their handlers.
TEST(LocalizeMeWithoutManager, KeepsTheAuthoredTextAndLeavesNoHandlerBehind) {
    IlvoTest::HeadlessWorld world;
    Platform::GameObject& object = world.Engine().CreateGameObject("Lonely");
    auto& text = object.AddComponent<Platform::TextMesh>();
    text.SetText("as authored");
    auto& localize = object.AddComponent<LocalizeTextMesh>();
    world.Step(3);
    EXPECT_EQ(text.Text(), "as authored");
    EXPECT_EQ(localize.CurrentSet(), nullptr);
    world.Engine().DestroyImmediate(object);
    EXPECT_FALSE(LocalizationManager::OnUpdateLocalization.HasHandlers());
}

// No translationKey is set, so a language change must leave the "7" alone, while the font still
// moves to the Japanese set and can draw what code writes later.
TEST_F(LocalizeMeTest, AnEmptyKeyLeavesTheTextToCodeAndOnlyFollowsTheFont) {
    Start(Language::English);
    Platform::GameObject& object = world.Engine().CreateGameObject("Number");
    object.SetActive(false);
    auto& text = object.AddComponent<Platform::Text>();
    text.SetText("7");
    object.AddComponent<LocalizeUIText>();
    object.SetActive(true);
    manager->ChangeLanguage(Language::Japanese);
    EXPECT_EQ(text.GetText(), "7");
    EXPECT_EQ(text.GetFont(), manager->GetFontManager()->japaneseSet->regularFont);
}
