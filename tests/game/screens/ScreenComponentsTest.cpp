// The small pieces around the screens: the boot routine, the loading cover, the end screen's
// links, the image fader, the pointer-down button, the on-screen log mirror and its key, the
// notice of a failed save, and the back key.

#include "game/screens/CardButtonUI.h"
#include "game/screens/Debugger.h"
#include "game/screens/DebuggerToggle.h"
#include "game/screens/EndOfGameScreen.h"
#include "game/screens/ImageFader.h"
#include "game/screens/LevelSelectionScreen.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenuScreen.h"
#include "game/screens/PanelShowMotion.h"
#include "game/screens/PointerDownButton.h"
#include "game/screens/SplashScreen.h"

#include "framework/core/BackKeyRouter.h"
#include "framework/core/PrefabManager.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "tests/game/screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using Tovanel::ILVO::Debugger;
using Tovanel::ILVO::ImageFader;
using Tovanel::ILVO::PanelShowMotion;
using Tovanel::ILVO::PointerDownButton;
using Tovanel::ILVO::SplashScreen;

using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;

// Path of a small content folder for tests that need other data than the game's own: one without a
// main scene and with its own link settings. The base directory is a macro that must be defined
// when the tests are compiled.
std::filesystem::path MenuData() { return std::filesystem::path(ILVO_TEST_DATA_DIR) / "menu"; }

// --- boot ---------------------------------------------------------------------------------------

TEST(SplashScreen, LoadsTheMainSceneAfterASecondAndOnlyThenTellsWhatIsMissing) {
    IlvoTest::HeadlessWorld world(MenuData()); // a content folder without a main scene
    Platform::GameObject& object = world.Engine().CreateGameObject("Splash");
    // Inactive until the warning text is assigned, because the boot routine starts with the
    // activation and writes to that text.
    object.SetActive(false);
    auto& text = object.AddComponent<Platform::Text>();
    // A visible text to begin with, so the empty text after activation proves that the start
    // cleared it.
    text.SetText("authored");
    auto& splash = object.AddComponent<SplashScreen>();
    splash.warningText = &text;
    object.SetActive(true);
    EXPECT_EQ(text.GetText(), "");
    EXPECT_TRUE(splash.obbCoroutine.IsRunning());

    // Turns seconds into frames at 60 per second. Adding 0.5 rounds to the nearest frame, so 0.9 s
    // is 54 frames even if the float product falls just short.
    auto seconds = [&](float s) { world.Step(static_cast<int>(s * 60.0f + 0.5f)); };
    seconds(0.9f);
    EXPECT_FALSE(world.Log().Contains("Scene load failed")) << "nothing is loaded in the first second";
    // 1.2 s have passed in all, so the load due after one second has been tried. In this folder it
    // must fail, and the error in the log is the proof of the attempt.
    seconds(0.3f);
    EXPECT_TRUE(world.Log().Contains("Scene load failed: no scene named \"MainScene\"", Platform::LogType::Error));
    seconds(2.0f);
    EXPECT_EQ(text.GetText(), "Loading...");
    // 20.7 s in all: the message still says that the game is loading.
    seconds(17.5f);
    EXPECT_EQ(text.GetText(), "Loading...");
    // 21.7 s in all. The hint about the missing files must therefore appear within this last
    // second, after which the routine ends.
    seconds(1.0f);
    EXPECT_TRUE(text.GetText().starts_with("The game should load Android Extension Files (OBB)."));
    EXPECT_FALSE(splash.obbCoroutine.IsRunning());
}

TEST(BootScene, ReachesTheStartMenu) {
    // No folder is given here, so the world runs on the game's own content, which has both the
    // boot and the main scene.
    IlvoTest::HeadlessWorld world;
    world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
    ASSERT_TRUE(world.LoadSceneNow("Boot"));
    auto menuShown = [&] {
        for (auto* menu : world.Engine().FindObjectsOfType<Tovanel::ILVO::MainMenuScreen>()) {
            // Active in the hierarchy means that the parents are active too, so a menu inside a
            // hidden parent does not count as reached.
            if (menu->GetGameObject().IsActiveInHierarchy()) return true;
        }
        return false;
    };
    // Waits for the condition instead of a fixed time; 300 frames are the upper limit, 5 s at 60
    // frames per second.
    ASSERT_TRUE(world.StepUntil(menuShown, 300));
    EXPECT_EQ(GameManagerView::Instance()->GameStateManager()->CurrentGameState(), GameState::START_MENU);
    EXPECT_FALSE(world.Engine().Scenes().IsLoaded("Boot"));
}

// --- save notice ------------------------------------------------------------------------------

using SaveNoticeTest = IlvoTest::ScreenFixture;

TEST_F(SaveNoticeTest, AFailedSaveIsShownOnScreenUntilTheProgressIsOnDiskAgain) {
    // The reference is taken while the notice is hidden and stays valid while it is shown and
    // hidden again.
    Platform::GameObject& notice = Object("SaveNotice");
    EXPECT_FALSE(notice.IsActiveSelf()) << "a normal start shows no notice";
    // The hook makes every atomic write fail until it is removed, so it has to be in place before
    // the save below.
    Platform::SetAtomicWriteFaultForTesting([](std::size_t) { return false; }); // the disk is full
    Manager().ClearSaveFile();
    EXPECT_TRUE(notice.IsActiveInHierarchy()) << "the player is told that the progress is not saved";
    EXPECT_EQ(Find<Platform::Text>("Message").GetText(),
              "Your progress could not be saved. The game keeps it and tries again.");

    // The fault must go before the next save can succeed. As the hook is not tied to this world,
    // it would also break the saves of later tests.
    Platform::SetAtomicWriteFaultForTesting(nullptr);
    Manager().SaveBeforeQuit();
    EXPECT_FALSE(notice.IsActiveSelf()) << "gone once the progress is on disk";
}

// --- loading cover ------------------------------------------------------------------------------

class LoadingCoverTest : public IlvoTest::ScreenFixture {
protected:
    Platform::Animator& Animator() { return *Find<Tovanel::ILVO::LoadingScreen>("LoadingScreen").myAnimator; }
    // The cover's picture and the blocker of touches are separate objects, because on fading out
    // the blocker goes at once and the picture later.
    bool CoverShown() { return Object("Cover").IsActiveSelf(); }
    bool Blocks() { return Object("Blocker").IsActiveSelf(); }
    float CoverAlpha() { return Find<Platform::UiImage>("Cover").GetColor().a; }
    float LabelAlpha() {
        // Looked up below the cover, since a search of the whole scene by this name could return
        // some button's label.
        Platform::Transform* label = Object("Cover").GetTransform().Find("Label"); // not a button's label
        return label->GetGameObject().GetComponent<Platform::Text>()->GetColor().a;
    }
};

TEST_F(LoadingCoverTest, FadesInForALoadAndOutAfterItThenLetsTouchesThrough) {
    // Lets the fade that runs at the start finish, so the test begins from a hidden cover.
    world.Step(30);
    ASSERT_EQ(Animator().CurrentStateName(), "Hidden") << "the cover starts by fading away";
    EXPECT_FALSE(CoverShown());

    GameManagerView::OnStartLoading.Raise(true);
    // The event sets what is wanted; the animator changes its state when a frame runs.
    world.Step();
    EXPECT_EQ(Animator().CurrentStateName(), "FadeIn");
    EXPECT_TRUE(CoverShown());
    EXPECT_TRUE(Blocks()) << "nothing under the cover can be pressed during a load";
    world.Step(6);
    EXPECT_GT(CoverAlpha(), 0.3f);
    // The cover is partly visible by now while the label is still fully transparent, so the label
    // must wait for the cover and not share its fade.
    EXPECT_EQ(LabelAlpha(), 0.0f) << "the label shows only on a cover that hides what lies below";
    // With these, 21 frames have passed since the event, enough for the fade in to end and for the
    // label to be fully visible.
    world.Step(14);
    EXPECT_EQ(Animator().CurrentStateName(), "Shown");
    EXPECT_EQ(LabelAlpha(), 1.0f);

    GameManagerView::OnStartLoading.Raise(false);
    world.Step();
    EXPECT_EQ(Animator().CurrentStateName(), "FadeOut");
    // Checked one frame after the end of the load: the blocker must not wait for the fade out.
    EXPECT_FALSE(Blocks()) << "the level can be touched while the cover fades away";
    world.Step(7);
    EXPECT_GT(CoverAlpha(), 0.6f);
    // The order is reversed on the way out: the label has vanished while the cover still has most
    // of its opacity.
    EXPECT_EQ(LabelAlpha(), 0.0f) << "the label is gone before the level shows through";
    world.Step(23);
    EXPECT_EQ(Animator().CurrentStateName(), "Hidden");
    EXPECT_FALSE(CoverShown());
}

TEST_F(LoadingCoverTest, ALoadThatEndsInTheFrameItStartedLeavesNoCover) {
    world.Step(30);
    GameManagerView::OnStartLoading.Raise(true);
    // Both events arrive before a frame runs, so the animator must follow the last one and keep no
    // trace of the first.
    GameManagerView::OnStartLoading.Raise(false);
    // Long enough to tell: in the test above, a cover that was started reached Shown within 21
    // frames.
    world.Step(30);
    EXPECT_EQ(Animator().CurrentStateName(), "Hidden");
    EXPECT_FALSE(CoverShown());
}

// --- end of game --------------------------------------------------------------------------------

TEST(EndOfGameScreen, OpensOnlyWebAddressesFromTheProjectSettings) {
    IlvoTest::HeadlessWorld world(MenuData());
    Platform::GameObject& object = world.Engine().CreateGameObject("End");
    auto& end = object.AddComponent<Tovanel::ILVO::EndOfGameScreen>();
    end.ButtonNewsletter();
    end.ButtonTwitter(); // a script address
    end.ButtonInstagram(); // a file
    end.ButtonKoFi();
    // Both http and https addresses pass, in the order of the presses; the two others are missing.
    EXPECT_EQ(world.Services().Web().OpenedAddresses(),
              (std::vector<std::string>{"https://studio.example/newsletter", "http://studio.example/support"}));
    // One warning for each refused address, so a link that does nothing can still be explained
    // from the log.
    EXPECT_EQ(world.Log().Count(Platform::LogType::Warning), 2);
}

TEST(EndOfGameScreen, TheGamesOwnLinksAreAllOpened) {
    IlvoTest::HeadlessWorld world;
    Platform::GameObject& object = world.Engine().CreateGameObject("End");
    auto& end = object.AddComponent<Tovanel::ILVO::EndOfGameScreen>();
    end.ButtonNewsletter();
    end.ButtonTwitter();
    end.ButtonInstagram();
    end.ButtonKoFi();
    // All four addresses come from the game's own settings, and a count of four means that none of
    // them was refused.
    EXPECT_EQ(world.Services().Web().OpenedAddresses().size(), 4u);
}

// --- image fader --------------------------------------------------------------------------------

TEST(ImageFader, FadesFromTheImagesColourToTheEndColourInFadeTime) {
    struct Case {
        float fadeTime;
        int framesToEnd;
    };
    // 0.5 s are 30 frames at 60 per second. One more is needed because the first frame still shows
    // the start colour, hence 31.
    for (const Case c : {Case{0.0f, 0}, Case{0.5f, 31}}) {
        SCOPED_TRACE(c.fadeTime);
        IlvoTest::HeadlessWorld world;
        Platform::GameObject& object = world.Engine().CreateGameObject("Fade");
        // The fader takes its start colour from the image, so image, end colour and time must be
        // set before activation starts it.
        object.SetActive(false);
        auto& image = object.AddComponent<Platform::UiImage>();
        image.SetColor({0, 0, 0, 1});
        auto& fader = object.AddComponent<ImageFader>();
        fader.fadeImage = &image;
        fader.endColor = {1, 0.5f, 0, 0};
        fader.fadeTime = c.fadeTime;
        object.SetActive(true);
        // With no fade time there is no half-way point to measure, so this case ends after a
        // single frame.
        if (c.framesToEnd == 0) {
            world.Step();
            EXPECT_EQ(image.GetColor(), fader.endColor) << "a fade time of 0 sets the end colour at once";
            continue;
        }
        EXPECT_EQ(image.GetColor(), (Platform::Rgba{0, 0, 0, 1})) << "the first frame shows the start colour";
        world.Step(15);
        // After 15 of 30 frames red has risen and alpha has fallen to about a half. The tolerance
        // of 0.04 allows for one frame, which is 1/30 or 0.033.
        EXPECT_NEAR(image.GetColor().r, 0.5f, 0.04f);
        EXPECT_NEAR(image.GetColor().a, 0.5f, 0.04f);
        world.Step(c.framesToEnd - 15);
        // An exact comparison: the end colour itself must be set at the end, as a sum of small
        // steps would leave a rounding error.
        EXPECT_EQ(image.GetColor(), fader.endColor);
        EXPECT_FALSE(fader.fadeCoroutine.IsRunning());
    }
}

// --- pointer-down button ------------------------------------------------------------------------

TEST(PointerDownButton, ReportsPrimaryPressesAtOnceAndSecondaryOnesNot) {
    struct Case {
        Platform::PointerButton button;
        int pointer;
        int downs;
    };
    for (const Case c : {Case{Platform::PointerButton::Left, Platform::PointerEventData::kMouseLeft, 1},
                         Case{Platform::PointerButton::Right, Platform::PointerEventData::kMouseRight, 0}}) {
        SCOPED_TRACE(c.downs);
        IlvoTest::HeadlessWorld world;
        world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
        Platform::GameObject& canvas = world.Engine().CreateGameObject("Canvas");
        canvas.AddComponent<Platform::RectTransform>();
        canvas.AddComponent<Platform::Canvas>();
        auto& events = world.Engine().CreateGameObject("Events").AddComponent<Platform::EventSystem>();
        Platform::GameObject& object = world.Engine().CreateGameObject("Button", &canvas.GetTransform());
        // A size of its own gives the button an area for the pointer to hit.
        object.AddComponent<Platform::RectTransform>().SetSizeDelta({400, 400});
        object.AddComponent<Platform::UiImage>();
        auto& button = object.AddComponent<PointerDownButton>();
        int downs = 0;
        (void)button.onDown().AddListener([&] { ++downs; });
        world.Step();
        // The corners read below are right only after a layout pass, which has to follow the
        // creation of the canvas and the button.
        world.Engine().Service<Platform::UiSystem>().UpdateLayout();
        Platform::Vec2 corners[4];
        object.GetComponent<Platform::RectTransform>()->WorldCorners(corners);
        // Corners 0 and 2 are diagonally opposite, so their mean is the centre: (0, 0) and (400,
        // 400) would give (200, 200).
        const Platform::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        events.PointerPress(c.pointer, centre, c.button);
        // Counted before the release, which is the point of this control: an ordinary button
        // reports its click when the pointer goes up.
        EXPECT_EQ(downs, c.downs);
        // The control's own handling runs first and, as every control does, presses only for the
        // primary button.
        EXPECT_EQ(button.IsPressed(), c.downs == 1);
        events.PointerRelease(c.pointer, centre);
    }
}

// --- log mirror ---------------------------------------------------------------------------------

class DebuggerTest : public ::testing::Test {
protected:
    DebuggerTest() {
        Platform::GameObject& object = world.Engine().CreateGameObject("Log");
        // Held inactive until both components exist, so the mirror finds its text when activation
        // starts it.
        object.SetActive(false);
        text = &object.AddComponent<Platform::Text>();
        debugger = &object.AddComponent<Debugger>();
        object.SetActive(true);
    }
    // Declared first, so it exists before the constructor body creates objects in it. The two
    // pointers below do not own what they point to.
    IlvoTest::HeadlessWorld world;
    Platform::Text* text = nullptr;
    Debugger* debugger = nullptr;
};

TEST_F(DebuggerTest, MirrorsEveryLineWithWarningsYellowAndErrorsRed) {
    // The mirror's own first message is a warning and already comes out in yellow, which shows
    // that it listens from its activation on.
    EXPECT_EQ(text->GetText(), "<color=#ffff00ff>Debugging initiated</color>\n");
    text->SetText("");
    Platform::Log::Info("plain");
    Platform::Log::Warning("careful");
    Platform::Log::Error("broken");
    // The line break stands outside the colour tags, and an information line gets no tag at all.
    EXPECT_EQ(text->GetText(), "plain\n<color=#ffff00ff>careful</color>\n<color=#ff0000ff>broken</color>\n");
}

TEST_F(DebuggerTest, StartsOverOnceTheTextIsLongerThanTheLimit) {
    struct Case {
        std::size_t held;
        bool startsOver;
    };
    // The limit applies to the text held before the new line is added: 1000 characters still grow
    // to 1005, while 1001 are dropped and just the new line remains.
    for (const Case c : {Case{1000, false}, Case{1001, true}}) {
        SCOPED_TRACE(c.held);
        const std::string held(c.held, 'x');
        text->SetText(held);
        debugger->LogMessage("next", "", Platform::LogType::Info);
        EXPECT_EQ(text->GetText(), c.startsOver ? "next\n" : held + "next\n");
    }
    text->SetText(std::string(1001, 'x'));
    // Called directly, not through the log, to pass a stack trace of its own; the text must start
    // over and leave the trace out.
    debugger->LogMessage("x", "trace", Platform::LogType::Error);
    EXPECT_EQ(text->GetText(), "<color=#ff0000ff>x</color>\n") << "the stack trace is not shown";
}

// --- panel motion -----------------------------------------------------------------------------

class PanelMotionTest : public IlvoTest::ScreenFixture {};

TEST_F(PanelMotionTest, APanelGrowsInWithItsDimmingEachTimeItIsShown) {
    auto& menu = Find<Tovanel::ILVO::MainMenuScreen>("MainMenu");
    auto& motion = Find<PanelShowMotion>("SettingsPanel");
    // Read before the first showing, because the motion sets the dimming to 0 and has to bring it
    // back to this value.
    const float authoredDim = Object("Dim").GetComponent<Platform::UiImage>()->GetColor().a;
    // The second round shows that the motion starts from the beginning again and that the dimming
    // still ends at the authored value, not at one left by the first round.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        menu.ButtonSettings();
        // No frame has run since the button was pressed, so the start values must be set by the
        // showing itself. Otherwise the full-size panel would flash up first.
        EXPECT_FLOAT_EQ(motion.sheet->LocalScale().x, motion.startScale) << "nothing pops up";
        EXPECT_FLOAT_EQ(motion.dim->GetColor().a, 0.0f);
        world.Step(6);
        EXPECT_GT(motion.sheet->LocalScale().x, motion.startScale);
        EXPECT_LT(motion.sheet->LocalScale().x, 1.0f);
        // 18 frames after the opening the motion is over, with the sheet at full size and the
        // dimming exactly at its authored value.
        world.Step(12);
        EXPECT_FLOAT_EQ(motion.sheet->LocalScale().x, 1.0f);
        EXPECT_FLOAT_EQ(motion.dim->GetColor().a, authoredDim);
        // The same button closes the panel, which prepares the next round.
        menu.ButtonSettings();
    }
}

// --- keys ---------------------------------------------------------------------------------------

class ScreenKeysTest : public IlvoTest::ScreenFixture {};

TEST_F(ScreenKeysTest, F12ShowsAndHidesTheLogMirrorWhichIsHiddenInANormalStart) {
    Platform::GameObject& log = Object("DebugLog");
    EXPECT_FALSE(log.IsActiveSelf());
    // The mirror writes this line when it is activated, so its absence shows that the object was
    // not briefly active during the start.
    EXPECT_FALSE(world.Log().Contains("Debugging initiated")) << "a normal start records nothing";
    PressKey(Platform::Key::F12);
    EXPECT_TRUE(log.IsActiveSelf());
    EXPECT_TRUE(world.Log().Contains("Debugging initiated", Platform::LogType::Warning));
    PressKey(Platform::Key::F12);
    EXPECT_FALSE(log.IsActiveSelf());
}

TEST_F(ScreenKeysTest, EscapeGoesOneStepBackOnTheShownScreen) {
    int unhandled = 0;
    // The handler holds a reference to a local counter and the event is static, so it must be
    // removed before the test ends. The fixture's address serves as the key for that.
    Tovanel::Framework::BackKeyRouter::OnBackUnhandled.Add(this, [&] { ++unhandled; });
    // The first card has to be unlocked, or the request further down would not open the close-up.
    Tovanel::Framework::PrefabManager::Instance()->GetLevel(0)->SetUnlocked(true);

    Click(Object("Settings"));
    ASSERT_TRUE(Object("SettingsPanel").IsActiveSelf());
    PressKey(Platform::Key::Escape);
    EXPECT_FALSE(Object("SettingsPanel").IsActiveSelf()) << "a panel closes first";
    EXPECT_EQ(unhandled, 0);
    PressKey(Platform::Key::Escape);
    // With no panel open the menu declines the press, and the router passes it on through the
    // event exactly once.
    EXPECT_EQ(unhandled, 1) << "the bare menu leaves the decision to the application";

    ChangeTo(GameState::LEVEL_SELECTION);
    // Asks for the close-up with a card's own level, the way a tap on the card would, without
    // depending on its place on the screen.
    Find<Tovanel::ILVO::UI::LevelSelectionScreen>("LevelSelection")
        .RequestLevelStart(Find<Tovanel::ILVO::UI::CardButtonUI>("CardButton").levelContainer);
    ASSERT_TRUE(Object("Closeup").IsActiveSelf());
    PressKey(Platform::Key::Escape);
    EXPECT_FALSE(Object("Closeup").IsActiveSelf());
    // The first press closes the close-up and leaves the screen as it is; it takes a second one to
    // go back to the menu.
    EXPECT_EQ(State(), GameState::LEVEL_SELECTION);
    PressKey(Platform::Key::Escape);
    // A change of state takes effect when a frame runs, so the new state is read after a step.
    world.Step();
    EXPECT_EQ(State(), GameState::START_MENU);

    ChangeTo(GameState::GAME_WON);
    PressKey(Platform::Key::Escape);
    world.Step();
    EXPECT_EQ(State(), GameState::START_MENU) << "the end screen goes back to the menu";
    Tovanel::Framework::BackKeyRouter::OnBackUnhandled.Remove(this);
}

} // namespace
