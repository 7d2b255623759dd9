/*
 * Drives the story screen through real level starts and state changes, and checks which lines
 * exist, when they appear, how they fade and what is left once play or the menu takes over. The
 * tests build their own world, start a story and then advance it step by step, so the engine's
 * clock decides which line is due. Lines are read from the objects the screen holds, while the log
 * shows how a story was split and completed. A tap, the passing of time and the start of play are
 * the three ways in which further lines get added.
 */
#include "ScreensWorld.h"
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using IlvoTest::ScreensWorld;
using Tovanel::Framework::GameState;
using Tovanel::ILVO::StoryScreen;

// Length of one step in seconds as the timing checks assume it, and so the most by which a line
// may come late.
constexpr double kFrame = 1.0 / 60.0;

// A line object without a text component yields "?", so the result keeps one entry per line and a
// comparison shows which one is broken.
std::vector<std::string> ShownTexts(const StoryScreen& story) {
    std::vector<std::string> out;
    for (const auto& line : story.TextFieldObjs())
        out.push_back(line.TextComponent() ? line.TextComponent()->GetText() : "?");
    return out;
}

// Compares whole messages, so "CompleteText: 1" would not count a "CompleteText: 10".
int Count(ScreensWorld& w, const std::string& line) {
    auto m = w.world.Log().Messages();
    return static_cast<int>(std::count(m.begin(), m.end(), line));
}

TEST(StoryScreen, ShowsTheLevelAndRevealsItsFirstLineAtOnce) {
    ScreensWorld w;
    w.StartStory(1);
    StoryScreen& story = w.Story();
    ASSERT_TRUE(story.GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(story.levelNumberText->GetText(), "1");
    EXPECT_EQ(story.levelNameText->GetText(), "Morning Tea");
    // All three lines are split off at the start, although only the first has an object yet.
    EXPECT_EQ(story.SplitLevelTexts(),
              (std::vector<std::string>{"The kettle sings.", "The cup waits.", "The sugar is near."}));
    EXPECT_EQ(ShownTexts(story), std::vector<std::string>{"The kettle sings."});
    EXPECT_TRUE(w.world.Log().Contains("Split into lines: 3"));
    // The line objects sit in the container, the effect after the newest line.
    const auto& lines = story.textContainer->Children();
    // One shown line plus the effect.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back()->GetGameObject().Name(), "MoreText");
    EXPECT_TRUE(story.moreTextEffect->IsPlaying());
}

// When each line appears, in seconds after the story was set, with an optional tap on the
// next-line control.
struct ScheduleCase {
    const char* name;
    double tapAt; // < 0: no tap
    double secondLineAfter;
    double thirdLineAfter;
};

// Names the case in the test list, not its bytes.
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class StorySchedule : public ::testing::TestWithParam<ScheduleCase> {};

// Records the time at which each line object turns up and compares it with the schedule of the
// case.
TEST_P(StorySchedule, LinesFollowTheCountOfShownLines) {
    ScreensWorld w;
    w.StartStory(1);
    StoryScreen& story = w.Story();
    // Times are taken relative to the moment the story was set, so the frames spent on loading
    // don't shift them.
    const double start = story.StartTime();
    auto now = [&] { return w.world.Engine().GetTime().TimeSeconds() - start; };
    // The first line is already there when the story state is reached, so it is entered by hand at
    // 0.
    std::vector<double> shownAt{0.0};
    bool tapped = false;
    // The ten second limit ends the loop for a story that stalls; the size check below then
    // reports it.
    while (story.TextFieldObjs().size() < 3 && now() < 10.0) {
        // The tap takes the place of a step, so the clock stands still and the line it reveals is
        // recorded with the time of the tap itself.
        if (!tapped && GetParam().tapAt >= 0.0 && now() >= GetParam().tapAt) {
            story.ButtonNextText();
            tapped = true;
        } else {
            w.world.Step();
        }
        // Adds at most one time per pass: two lines appearing together would leave only two
        // entries and fail the size check.
        if (story.TextFieldObjs().size() > shownAt.size()) shownAt.push_back(now());
    }
    ASSERT_EQ(shownAt.size(), 3u);
    // Each line comes at the first tick past its time.
    EXPECT_GE(shownAt[1], GetParam().secondLineAfter);
    // The small extra term absorbs rounding in the subtraction of the start time.
    EXPECT_LT(shownAt[1], GetParam().secondLineAfter + kFrame + 1e-6);
    EXPECT_GT(shownAt[2], GetParam().thirdLineAfter);
    EXPECT_LT(shownAt[2], GetParam().thirdLineAfter + kFrame + 1e-6);
    EXPECT_FALSE(story.moreTextEffect->IsEmitting()) << "no more text after the last line";
}

// A line is due two seconds after the story start for every line before it, not two seconds after
// its predecessor. A tap at 0.5 therefore brings the second line forward but leaves the third at 2
// * 2 = 4 seconds.
INSTANTIATE_TEST_SUITE_P(Taps, StorySchedule,
                         ::testing::Values(ScheduleCase{"NoTaps", -1.0, 2.0, 4.0},
                                           ScheduleCase{"TapAtHalfASecond", 0.5, 0.5, 4.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shape of a story: its lines and whether the "more text" effect ever runs.
TEST(StoryScreen, StoriesSplitAtEveryLineFeedAndKeepAnEmptyLastLine) {
    struct Case {
        int level;
        std::vector<std::string> lines;
    };
    // Level 3's text ends in a line feed, so two visible lines split into three entries, the last
    // one empty.
    for (const Case& c : {Case{2, {"Both hands agree."}}, Case{3, {"The lever.", "The bridge.", ""}}}) {
        ScreensWorld w;
        w.StartStory(c.level);
        StoryScreen& story = w.Story();
        const bool oneLine = c.lines.size() == 1;
        EXPECT_EQ(story.moreTextEffect->IsPlaying(), !oneLine) << "level " << c.level;
        // Up to ten seconds of steps, well beyond the four that three lines need. The result is
        // not checked here because the comparison of texts that follows shows more on a failure.
        w.world.StepUntil([&] { return story.TextFieldObjs().size() == c.lines.size(); }, 60 * 10);
        EXPECT_EQ(ShownTexts(story), c.lines) << "level " << c.level;
        EXPECT_FALSE(story.moreTextEffect->IsEmitting());
        EXPECT_EQ(story.textContainer->Children().back()->GetGameObject().Name(), "MoreText")
            << "the stopped effect holds no lines apart";
        // Tapping after the last line changes nothing.
        story.ButtonNextText();
        // 130 steps are about 2.17 seconds, longer than the two second interval, so a line added
        // by the timer would show up as well.
        w.world.Step(130);
        EXPECT_EQ(story.TextFieldObjs().size(), c.lines.size());
        EXPECT_FALSE(story.moreTextEffect->IsEmitting());
    }
}

TEST(StoryScreen, EachLineFadesInThroughItsOwnMaterial) {
    ScreensWorld w;
    w.StartStory(1);
    StoryScreen& story = w.Story();
    // Tapping straight after the start gives the first two lines nearly the same age, so one
    // tolerance fits both fades.
    story.ButtonNextText();
    // Looks the line up by index on every call, so it also works for the third line, which doesn't
    // exist yet.
    auto fade = [&](std::size_t i) {
        return story.TextFieldObjs()[i].TextComponent()->GetMaterial()->GetFloat(
            Tovanel::ILVO::StoryTextContainer::kFadeProperty);
    };
    w.world.Step(30); // half of the one-second fade
    EXPECT_NEAR(fade(0), 0.5f, 0.05f);
    EXPECT_NEAR(fade(1), 0.5f, 0.05f);
    story.ButtonNextText();
    w.world.Step(1);
    EXPECT_NEAR(fade(2), 1.0f / 60.0f, 1e-3f) << "a new line starts from nothing, whatever the others show";
    // The first line is now more than 90 steps old, past its one-second fade, and must rest at
    // exactly 1.
    w.world.Step(60);
    EXPECT_FLOAT_EQ(fade(0), 1.0f);
    EXPECT_FALSE(story.TextFieldObjs()[0].TextComponent()->GetMaterial() == story.textMaterialPrefab);
    EXPECT_FLOAT_EQ(story.textMaterialPrefab->GetFloat("_Fade"), 0.0f) << "the template material is never changed";
}

TEST(StoryScreen, StartingPlayCompletesTheStoryAndTurningBackKeepsIt) {
    ScreensWorld w;
    w.StartStory(1);
    StoryScreen& story = w.Story();
    story.ButtonStartLevel();
    EXPECT_EQ(story.TextFieldObjs().size(), 3u);
    // One message for each line the button had to add: the first was already shown, which leaves 1
    // and 2.
    EXPECT_EQ(Count(w, "CompleteText: 1"), 1);
    EXPECT_EQ(Count(w, "CompleteText: 2"), 1);
    w.RunUntilIn(GameState::MAIN_PHASE);
    EXPECT_TRUE(story.GetGameObject().IsActiveInHierarchy()) << "the story stays readable during play";
    // Kept as an identity: the same address after turning back proves that the text object
    // survived.
    const auto* firstLine = story.TextFieldObjs()[0].TextComponent();

    w.Machine().StartStateChange(GameState::STORY_SCREEN);
    w.RunUntilIn(GameState::STORY_SCREEN);
    ASSERT_EQ(story.TextFieldObjs().size(), 3u);
    EXPECT_EQ(story.TextFieldObjs()[0].TextComponent(), firstLine) << "the text is not rebuilt";

    w.Machine().StartStateChange(GameState::START_MENU);
    w.RunUntilIn(GameState::START_MENU);
    EXPECT_FALSE(story.GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(story.TextFieldObjs().empty());
    // The list is empty at once, but the container is checked only after another step has let the
    // removed line objects go.
    w.world.Step();
    EXPECT_EQ(story.textContainer->ChildCount(), 1) << "only the effect is left in the container";
}

TEST(StoryScreen, EnteringPlayDirectlyShowsTheWholeStory) {
    ScreensWorld w;
    w.Manager().Continue(); // a fresh game starts the tutorial in play, without its story state
    w.RunUntilIn(GameState::MAIN_PHASE);
    StoryScreen& story = w.Story();
    EXPECT_EQ(ShownTexts(story), (std::vector<std::string>{"Open the window.", "Turn the latch."}));
    // Two lines, of which the first is shown when the story is set, leave one to complete.
    EXPECT_EQ(Count(w, "CompleteText: 1"), 1);
    EXPECT_FALSE(story.moreTextEffect->IsEmitting());
}

TEST(StoryScreen, ANegativeLevelIndexSetsNoTextAndTakesNoTicks) {
    ScreensWorld w;
    // Level 1 goes first so that there is an old number and old lines which the negative level
    // could wrongly show.
    w.StartStory(1);
    w.Machine().StartStateChange(GameState::START_MENU);
    w.RunUntilBackInMenu();

    w.StartStory(-1);
    StoryScreen& story = w.Story();
    EXPECT_TRUE(story.GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(story.levelNumberText->GetText(), "1") << "left as the last story set it";
    w.world.Step(60 * 5);
    EXPECT_TRUE(story.TextFieldObjs().empty());
    // Level 1 logged a split into 3, so a split into 1 could only come from the negative level.
    EXPECT_FALSE(w.world.Log().Contains("Split into lines: 1"));
    // Play of such a level must not bring back the previous level's lines.
    story.ButtonStartLevel();
    w.RunUntilIn(GameState::MAIN_PHASE);
    EXPECT_TRUE(story.TextFieldObjs().empty());
}

TEST(StoryScreen, BrokenLineTemplatesAreLoggedAndCounted) {
    ScreensWorld w;
    // The template is swapped before the level starts because the first line is made from it as
    // soon as the story is set.
    StoryScreen& story = w.Story();
    std::string error;
    story.textPrefab = w.world.Content().Load<Platform::Template>("templates/PlainLine.json", error);
    ASSERT_TRUE(story.textPrefab) << error;
    w.StartStory(2);
    EXPECT_TRUE(w.world.Log().Contains("Tried to get Text script, but couldn't find it on: PlainLine"));
    // An object without a text script still takes its place in the list, whereas the missing
    // template further down yields no object and leaves the list empty.
    EXPECT_EQ(story.TextFieldObjs().size(), 1u) << "the line counts as shown";

    w.Machine().StartStateChange(GameState::START_MENU);
    w.RunUntilBackInMenu();
    story.textPrefab = nullptr;
    w.StartStory(1);
    EXPECT_TRUE(w.world.Log().Contains("Tried to instantiate story text, but Instantiate() failed"));
    EXPECT_TRUE(story.TextFieldObjs().empty());
}

} // namespace
