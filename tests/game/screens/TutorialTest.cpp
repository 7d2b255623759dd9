/*
 * Follows a tutorial from its trigger in a level to the page panel and back to the "?" that
 * announces it. The screen is built by hand in the manager's tree before a level starts, and pages
 * reach it either through a trigger that fires after its delay in a matching state or directly
 * through the manager's OpenTutorial. Opening only announces the pages; the panel follows when the
 * trigger asks for it or OpenIfNew is called, and then only for a tutorial without a seen mark in
 * the preferences. State changes of the game decide in turn whether the screen and its "?" may be
 * visible.
 */
#include "game/screens/CardsWorld.h"
#include "game/screens/ShowTutorial.h"
#include "game/screens/TutorialUI.h"

#include "framework/localization/LocalizationManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace CardsTest {
namespace {

using Tovanel::ILVO::ShowTutorial;
using Tovanel::ILVO::TutorialUI;

using ShowInState = ShowTutorial::ShowInState;

/// The tutorial screen in the game manager's surviving tree, made in the start menu.
struct TutorialScene {
    // Builds the object tree and fills in the references that the screen works with. The world
    // must already have its manager, since the tree hangs under the manager's root.
    explicit TutorialScene(CardsWorld& w) {
        Platform::Engine& e = w.Engine();
        Platform::GameObject& o = e.CreateGameObject("Tutorial", w.Manager().GetTransform().Root());
        announce = &e.CreateGameObject("Announce", &o.GetTransform());
        panel = &e.CreateGameObject("Panel", &o.GetTransform());
        text = &e.CreateGameObject("Text", &panel->GetTransform()).AddComponent<Platform::Text>();
        label = &e.CreateGameObject("Label", &panel->GetTransform()).AddComponent<Platform::Text>();
        image = &e.CreateGameObject("Image", &panel->GetTransform()).AddComponent<Platform::UiImage>();
        // Kept inactive while the component is added and wired, so that it first becomes active
        // with all the references below in place. Activating it earlier would run it with null
        // fields.
        o.SetActive(false);
        ui = &o.AddComponent<TutorialUI>();
        ui->useBaseStateActivator = false;
        ui->tutButton = announce;
        ui->tutPanel = panel;
        ui->tutorialText = text;
        ui->buttonText = label;
        ui->tutorialImage = image;
        o.SetActive(true);
    }
    // Tells whether the whole screen is active, which is also true when only the "?" is up.
    // Whether a page is open must be read from the panel.
    [[nodiscard]] bool Shown() const { return ui->GetGameObject().IsActiveSelf(); }

    TutorialUI* ui = nullptr;
    Platform::GameObject* announce = nullptr;
    Platform::GameObject* panel = nullptr;
    Platform::Text* text = nullptr;
    Platform::Text* label = nullptr;
    Platform::UiImage* image = nullptr;
};

// Places a trigger in the level with its fields set during the build. Keys and pictures are given
// separately because their numbers may differ, and a page needs one of each.
ShowTutorial& Trigger(CardsWorld& w, std::vector<std::string> keys, int pictures, ShowInState state,
                      float wait = 0.2f) {
    return w.Build<ShowTutorial>("Trigger", {0, 0, 0}, [&](ShowTutorial& t) {
        t.tutorialLocs = std::move(keys);
        for (int i = 0; i < pictures; ++i)
            t.tutorialSprites.push_back(Platform::Sprite::Solid(8, 8, Platform::Rgba::White()));
        t.waitTime = wait;
        t.showInState = state;
    });
}

struct PageCase {
    std::string name;
    std::vector<std::string> keys;
    int pictures;
    std::vector<std::string> labels; // the page button's label on each page
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class TutorialPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(TutorialPages, ANewTutorialOpensItselfWhenAskedPagesThroughAndClosesToTheQuestionMark) {
    CardsWorld w;
    TutorialScene s(w);
    // The constructor left the object active, so being hidden here is the work of the screen
    // itself.
    EXPECT_FALSE(s.Shown());
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(1));
    const PageCase& c = GetParam();
    // Set after the build but before the first step, so it is in place when the trigger fires. The
    // 20 steps that follow outlast its default wait of 0.2 seconds.
    Trigger(w, c.keys, c.pictures, ShowInState::GAME).opensItself = true;
    w.Step(20);
    ASSERT_TRUE(s.Shown());
    EXPECT_FALSE(s.announce->IsActiveSelf());
    EXPECT_TRUE(s.panel->IsActiveSelf()) << "a tutorial never shown opens its first page by itself";
    // The number of labels doubles as the expected number of pages.
    ASSERT_EQ(s.ui->PageCount(), c.labels.size());
    for (std::size_t page = 0; page < c.labels.size(); ++page) {
        EXPECT_EQ(s.label->GetText(), c.labels[page]) << "page " << page;
        EXPECT_EQ(s.text->GetText(), c.keys[page] == "PAGE_ONE" ? "First page" : "Second page");
        EXPECT_NE(s.image->GetSprite(), nullptr);
        ASSERT_TRUE(s.Shown());
        // Moves on to the next page, or closes the panel on the last one, so the screen must be
        // shown again at the top of the next pass.
        s.ui->ButtonOK();
    }
    EXPECT_TRUE(s.Shown());
    EXPECT_FALSE(s.panel->IsActiveSelf()) << "the last page's button closes the panel";
    EXPECT_TRUE(s.announce->IsActiveSelf()) << "the '?' stays for reading it again";
    s.ui->ButtonShowTutorial();
    EXPECT_TRUE(s.panel->IsActiveSelf());
    EXPECT_EQ(s.text->GetText(), "First page") << "it opens again on its first page";
}

// Escape closes the open panel on any page back to the "?", and with the panel closed leaves
// Escape to the screens below; a tutorial opened before (also in an earlier run) no longer opens
// by itself, and one whose trigger does not ask for it only announces.
TEST(TutorialUI, EscapeClosesThePanelToTheQuestionMarkAndASeenTutorialOnlyAnnounces) {
    CardsWorld w;
    TutorialScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(1));
    const std::vector<Tovanel::Framework::GameManagerView::TutorialPage> pages = {{"PAGE_ONE", nullptr},
                                                                                  {"PAGE_TWO", nullptr}};
    ASSERT_TRUE(w.Manager().OpenTutorial(pages));
    EXPECT_FALSE(s.panel->IsActiveSelf()) << "announced only";
    // True means that it opened the panel, as no seen mark exists yet for these pages.
    ASSERT_TRUE(s.ui->OpenIfNew());
    ASSERT_TRUE(s.panel->IsActiveSelf());
    // Goes on to the second page, so that going back is tried from a page other than the first.
    s.ui->ButtonOK();
    EXPECT_TRUE(s.ui->ButtonBack());
    EXPECT_TRUE(s.Shown());
    EXPECT_FALSE(s.panel->IsActiveSelf());
    EXPECT_TRUE(s.announce->IsActiveSelf());
    EXPECT_FALSE(s.ui->ButtonBack()) << "nothing of its own is open";
    EXPECT_TRUE(s.announce->IsActiveSelf());

    // The same pages once more: the panel was opened above, and that alone makes them count as
    // seen.
    ASSERT_TRUE(w.Manager().OpenTutorial(pages));
    EXPECT_FALSE(s.ui->OpenIfNew()) << "seen before: only the '?' announces it";
    EXPECT_FALSE(s.panel->IsActiveSelf());
    EXPECT_TRUE(s.announce->IsActiveSelf());
    // The mark is stored under the prefix followed by the first page's key.
    EXPECT_EQ(w.world.Services().Preferences().GetInt(std::string(TutorialUI::kSeenPrefix) + "PAGE_ONE"), 1);
}

// The page count is the smaller of the two numbers: three keys with two pictures and two keys with
// three pictures both make two pages. All pages but the last say NEXT.
INSTANTIATE_TEST_SUITE_P(
    Pages, TutorialPages,
    ::testing::Values(
        PageCase{"OnePageSaysOkAtOnce", {"PAGE_ONE"}, 1, {"OK"}},
        PageCase{"ThreeKeysAndTwoPicturesMakeTwoPages", {"PAGE_ONE", "PAGE_TWO", "PAGE_TWO"}, 2, {"NEXT", "OK"}},
        PageCase{"MorePicturesThanKeys", {"PAGE_ONE", "PAGE_TWO"}, 3, {"NEXT", "OK"}}),
    [](const auto& info) { return info.param.name; });

// German writes ß as SS in capitals and Russian needs Cyrillic letters mapped, so a conversion
// that knows only ASCII would fail both cases.
TEST(TutorialUI, ThePageButtonIsWrittenInUpperCaseByTheRulesOfTheLanguage) {
    CardsWorld w;
    TutorialScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(1));
    auto* loc = Tovanel::Framework::LocalizationManager::Current();
    ASSERT_NE(loc, nullptr);
    const std::vector<Tovanel::Framework::GameManagerView::TutorialPage> pages = {{"PAGE_ONE", nullptr},
                                                                                  {"PAGE_TWO", nullptr}};
    struct LanguageCase {
        Platform::Language language;
        std::string next;
        std::string ok;
    };
    for (const LanguageCase& c : {LanguageCase{Platform::Language::German, "WEITER", "SCHLIESSEN"},
                                  LanguageCase{Platform::Language::Russian, "ДАЛЕЕ", "ОК"}}) {
        // The language changes before the tutorial is opened, because the label is written at that
        // moment.
        loc->ChangeLanguage(c.language);
        ASSERT_TRUE(w.Manager().OpenTutorial(pages));
        // The label is filled although nothing asked for the panel to open, so it can be read
        // while the tutorial is merely announced.
        EXPECT_EQ(s.label->GetText(), c.next);
        s.ui->ButtonOK();
        EXPECT_EQ(s.label->GetText(), c.ok);
    }
}

TEST(ShowTutorial, WaitsForItsStateAndFiresOnce) {
    CardsWorld w;
    TutorialScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(1, GameState::NONE));
    ASSERT_EQ(w.CurrentState(), GameState::STORY_SCREEN);
    // The two triggers differ in state and delay: the first has the shorter delay but the wrong
    // state, the second the right state but a longer delay.
    ShowTutorial& inGame = Trigger(w, {"PAGE_ONE"}, 1, ShowInState::GAME, 0.1f);
    ShowTutorial& inStory = Trigger(w, {"PAGE_ONE"}, 1, ShowInState::STORY, 0.5f);
    // 20 steps lie between the two delays of 0.1 and 0.5 seconds; the next 20 take the total past
    // the longer one.
    w.Step(20);
    EXPECT_FALSE(inGame.HasFired()) << "its delay passed during the story";
    EXPECT_FALSE(inStory.HasFired()) << "not before its delay";
    w.Step(20);
    EXPECT_TRUE(inStory.HasFired());
    EXPECT_TRUE(s.Shown()) << "a tutorial may open behind the story";
    // No further wait is needed, since the delay had already run out during the story.
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    EXPECT_TRUE(inGame.HasFired()) << "fired at the first tick of play";
    s.ui->ButtonOK();
    ASSERT_FALSE(s.panel->IsActiveSelf());
    // Long enough for either delay to pass again, so a trigger that rearmed itself would be
    // noticed.
    w.Step(60);
    EXPECT_FALSE(s.panel->IsActiveSelf()) << "each trigger fires once";
}

TEST(ShowTutorial, WithoutAScreenOrWithoutPagesNothingOpensAndTheTriggerStillStops) {
    CardsWorld w;
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(1));
    // No tutorial screen is built in this test, so this trigger has a page but nothing to show it.
    ShowTutorial& noScreen = Trigger(w, {"PAGE_ONE"}, 1, ShowInState::ALL, 0.0f);
    // One key without a picture makes no page. The trigger still counts as fired, which keeps it
    // from trying again on later ticks.
    ShowTutorial& empty = Trigger(w, {"PAGE_ONE"}, 0, ShowInState::ALL, 0.0f);
    w.Step(2);
    EXPECT_TRUE(noScreen.HasFired());
    EXPECT_TRUE(empty.HasFired());
    EXPECT_TRUE(w.Log().Contains("Tutorial trigger Trigger has no pages"));
}

TEST(TutorialUI, HidesWhenTheGameLeavesPlayAndStory) {
    // Each way out of the level gets a fresh world, since the game has left play at the end of a
    // pass.
    for (GameState leaving : {GameState::LEVEL_CLEARED, GameState::START_MENU}) {
        CardsWorld w;
        TutorialScene s(w);
        ASSERT_NO_FATAL_FAILURE(w.StartLevel(1));
        Trigger(w, {"PAGE_ONE", "PAGE_TWO"}, 2, ShowInState::ALL, 0.0f);
        w.Step(2);
        ASSERT_TRUE(s.Shown());
        ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::PAUSE));
        EXPECT_FALSE(s.Shown()) << "the pause has no tutorial";
        ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
        // The trigger is already spent, so the tutorial is opened through the manager to have
        // something to hide again.
        ASSERT_TRUE(w.Manager().OpenTutorial({{"PAGE_ONE", nullptr}}));
        EXPECT_TRUE(s.Shown());
        w.Manager().GameStateManager()->StartStateChange(leaving);
        // The change has only been started, so a few steps are needed before the screen can react
        // to it.
        w.Step(3);
        EXPECT_FALSE(s.Shown());
    }
}

TEST(TutorialUI, TheQuestionMarkStaysOffTheCardWhileItShowsItsStory) {
    CardsWorld w;
    TutorialScene s(w);
    ASSERT_NO_FATAL_FAILURE(w.StartLevel(1, GameState::STORY_SCREEN));
    Trigger(w, {"PAGE_ONE"}, 1, ShowInState::ALL, 0.0f);
    w.Step(2);
    // The screen as a whole is active here and only its "?" is held back, so both have to be
    // checked.
    ASSERT_TRUE(s.Shown());
    // The card shows its story before play: the tutorial is announced, but not over the text.
    EXPECT_FALSE(s.announce->IsActiveSelf());
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    (void)s.ui->ButtonBack(); // a page that opened by itself goes back to the "?"
    EXPECT_TRUE(s.announce->IsActiveSelf()) << "in play the \"?\" is there";
    // The player turns the card back to read the story again.
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::STORY_SCREEN));
    EXPECT_FALSE(s.announce->IsActiveSelf()) << "the \"?\" shows over the turned story card";
    ASSERT_NO_FATAL_FAILURE(w.EnterState(GameState::MAIN_PHASE));
    EXPECT_TRUE(s.announce->IsActiveSelf());
}

} // namespace
} // namespace CardsTest
