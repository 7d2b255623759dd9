#include "game/comfort/ComfortSettings.h"

#include "ScreenFixture.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

namespace {

using Tovanel::Framework::GameState;
using Tovanel::ILVO::ComfortSettings;
using Tovanel::ILVO::HandSide;

struct ScreenBox {
    Platform::Vec2 min;
    Platform::Vec2 max;
};

ScreenBox BoxOf(Platform::Engine& engine, Platform::GameObject& control) {
    engine.Service<Platform::UiSystem>().UpdateLayout();
    Platform::Vec2 c[4];
    control.GetComponent<Platform::RectTransform>()->WorldCorners(c);
    return {c[0], c[2]};
}

// The column a control is laid out in: the nearest rect above it that spans its parent (the
// screen's 9:16 column, a card or the whole screen).
float MirrorLineOf(Platform::Engine& engine, Platform::GameObject& control) {
    Platform::Transform* parent = control.GetTransform().Parent();
    const ScreenBox box = BoxOf(engine, parent->GetGameObject());
    return (box.min.x + box.max.x) * 0.5f;
}

void ExpectMirrored(const ScreenBox& right, const ScreenBox& left, float line, const std::string& what) {
    EXPECT_NEAR(left.min.x, 2.0f * line - right.max.x, 0.5f) << what;
    EXPECT_NEAR(left.max.x, 2.0f * line - right.min.x, 0.5f) << what;
    EXPECT_NEAR(left.min.y, right.min.y, 0.5f) << what;
    EXPECT_NEAR(left.max.y, right.max.y, 0.5f) << what;
}

void ExpectSame(const ScreenBox& a, const ScreenBox& b, const std::string& what) {
    EXPECT_NEAR(a.min.x, b.min.x, 0.5f) << what;
    EXPECT_NEAR(a.max.x, b.max.x, 0.5f) << what;
}

// One-sided controls, each on the screen that shows it: the settings gear of the menu, the back
// button of the level selection and the title beside it.
struct Shown {
    const char* control;
    GameState state;
};
constexpr Shown kControls[] = {{"Settings", GameState::START_MENU}, {"Back", GameState::LEVEL_SELECTION}};

class HandMirrorTest : public IlvoTest::ScreenFixture {
protected:
    void Show(GameState state) {
        if (State() != state) ChangeTo(state);
        world.Step(30);
    }
    void Start(HandSide hand) {
        ComfortSettings::SetHand(hand);
        world.Restart();
        world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
        ASSERT_TRUE(world.LoadSceneNow(Tovanel::Framework::GameManagerView::kMainSceneName));
        world.Step(2);
    }
};

// Switching the hand moves every one-sided control to its mirror image about the middle of its
// column at once, and switching back restores the laid-out place; the height stays.
TEST_F(HandMirrorTest, SwitchingTheHandMirrorsOneSidedControlsAtOnceAndBack) {
    for (const auto& [name, w, h] : {std::tuple{"9:16", 1080, 1920}, std::tuple{"16:9", 1920, 1080}}) {
        SCOPED_TRACE(name);
        world.Engine().Service<Platform::Screen>().SetSize(w, h);
        for (const Shown& shown : kControls) {
            Show(shown.state);
            Platform::GameObject& object = Object(shown.control);
            const float line = MirrorLineOf(world.Engine(), object);
            ComfortSettings::SetHand(HandSide::Right);
            const ScreenBox right = BoxOf(world.Engine(), object);
            ASSERT_GT(std::abs((right.min.x + right.max.x) * 0.5f - line), 100.0f)
                << shown.control << " is not one-sided";
            ComfortSettings::SetHand(HandSide::Left);
            ExpectMirrored(right, BoxOf(world.Engine(), object), line, shown.control);
            ComfortSettings::SetHand(HandSide::Right);
            ExpectSame(right, BoxOf(world.Engine(), object), shown.control);
        }
        Show(GameState::START_MENU);
    }
}

// A left hand stored from before is in place from the first frame of the next start.
TEST_F(HandMirrorTest, AStoredLeftHandLaysTheScreensOutMirroredAtTheNextStart) {
    for (const Shown& shown : kControls) {
        Start(HandSide::Right);
        Show(shown.state);
        Platform::GameObject& right = Object(shown.control);
        const ScreenBox rightBox = BoxOf(world.Engine(), right);
        const float line = MirrorLineOf(world.Engine(), right);
        Start(HandSide::Left);
        Show(shown.state);
        ExpectMirrored(rightBox, BoxOf(world.Engine(), Object(shown.control)), line, shown.control);
    }
}

} // namespace
