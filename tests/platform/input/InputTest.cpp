/*
 * Feeds raw touch, mouse, key, text and gyro events to an Input and checks what it reports. The
 * usual order is that BeginFrame drops the last frame's one-time states, the events come in, and
 * then the state is read. Touch phases and the mouse are tested from tables with one row per
 * frame, and one Input is kept through a table because each row depends on those before it.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace Platform;

namespace {

// One frame of a touch script: the events it receives and what touch 0 must look like after.
struct TouchFrame {
    std::function<void(Input&)> events;
    std::optional<TouchPhase> phase; // nullopt: no touch at all
    Vec2 position;
    Vec2 delta;
};

// Plays the rows on one Input. A row without a phase expects no touch; every other row expects
// exactly one, whose fingerId is 0 whatever id the events used.
void Play(const std::vector<TouchFrame>& frames) {
    Input input;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        input.BeginFrame();
        if (frames[f].events) frames[f].events(input);
        if (!frames[f].phase) {
            EXPECT_EQ(input.TouchCount(), 0);
            continue;
        }
        ASSERT_EQ(input.TouchCount(), 1);
        const Touch& t = input.GetTouch(0);
        // Names are compared instead of values so that a failure prints readable text.
        EXPECT_EQ(TouchPhaseName(t.phase), TouchPhaseName(*frames[f].phase));
        EXPECT_EQ(t.position, frames[f].position);
        EXPECT_EQ(t.deltaPosition, frames[f].delta);
        EXPECT_EQ(t.fingerId, 0);
    }
}

// Captures by copy, since the returned function runs later, after the arguments have gone.
auto Ev(TouchAction a, float x, float y, std::int64_t finger = 77) {
    return [=](Input& in) { in.OnTouch(a, finger, {x, y}); };
}

TEST(InputTouch, PhasesFollowTheFingerFrameByFrame) {
    using P = TouchPhase;
    Play({
        {Ev(TouchAction::Down, 10, 20), P::Began, {10, 20}, {0, 0}},
        {nullptr, P::Stationary, {10, 20}, {0, 0}},
        {Ev(TouchAction::Move, 15, 20), P::Moved, {15, 20}, {5, 0}},
        {Ev(TouchAction::Move, 15, 20), P::Stationary, {15, 20}, {0, 0}}, // a report without movement
        {[](Input& in) {
             // Phase and delta follow from the net change over the frame: 15 to 20 and back to 15
             // is no movement.
             in.OnTouch(TouchAction::Move, 77, {20, 20});
             in.OnTouch(TouchAction::Move, 77, {15, 20});
         },
         P::Stationary,
         {15, 20},
         {0, 0}}, // moved away and back within the frame
        {Ev(TouchAction::Up, 18, 21), P::Ended, {18, 21}, {3, 1}},
        {nullptr, std::nullopt, {}, {}},
    });
}

TEST(InputTouch, QuickTapAndCancelAreNeverLost) {
    using P = TouchPhase;
    // Down and up within one frame: Began now, Ended next frame, then gone.
    Play({
        {[](Input& in) {
             // The release is held back to the next frame so that the press can be seen, but its
             // position counts at once: 6 - 5 = 1.
             in.OnTouch(TouchAction::Down, 1, {5, 5});
             in.OnTouch(TouchAction::Up, 1, {6, 5});
         },
         P::Began,
         {6, 5},
         {1, 0}},
        {nullptr, P::Ended, {6, 5}, {0, 0}},
        {nullptr, std::nullopt, {}, {}},
    });
    // A separate Play gets a fresh Input, so nothing carries over from the tap above.
    Play({
        {Ev(TouchAction::Down, 1, 1), P::Began, {1, 1}, {0, 0}},
        {[](Input& in) { in.CancelAllTouches(); }, P::Canceled, {1, 1}, {0, 0}},
        {Ev(TouchAction::Move, 9, 9), std::nullopt, {}, {}}, // a canceled finger's late report is ignored
    });
}

TEST(InputTouch, FingersKeepTheirOrderAndSmallIds) {
    Input input;
    input.BeginFrame();
    input.OnTouch(TouchAction::Down, 1001, {1, 1});
    input.OnTouch(TouchAction::Down, 2002, {2, 2});
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);

    input.BeginFrame();
    // The ended touch lasts through this frame; the next BeginFrame removes it and frees its id.
    input.OnTouch(TouchAction::Up, 1001, {1, 1});
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1); // the second finger is touch 0 now, with its own id
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(2, 2));
    // Index and fingerId part here: the newcomer goes to the end, index 1, with id 0.
    input.OnTouch(TouchAction::Down, 3003, {3, 3});
    EXPECT_EQ(input.GetTouch(1).fingerId, 0); // the freed id is used again
    EXPECT_EQ(input.GetTouch(5).phase, TouchPhase::Canceled); // out of range: harmless
}

TEST(InputMouse, PressHoldReleaseAndMovement) {
    Input input;
    // down and up hold for one frame; held lasts from the press to the release.
    struct Frame {
        std::function<void(Input&)> events;
        bool down, held, up;
        Vec2 position, delta;
    };
    const std::vector<Frame> frames = {
        {[](Input& in) {
             in.OnMouseMotion({100, 50});
         },
         false,
         false,
         false,
         {100, 50},
         {0, 0}}, // first position
        {[](Input& in) {
             in.OnMouseButton(MouseButton::Left, true, {110, 50});
         },
         true,
         true,
         false,
         {110, 50},
         {10, 0}},
        {[](Input& in) {
             in.OnMouseMotion({110, 40});
         },
         false,
         true,
         false,
         {110, 40},
         {0, -10}},
        {nullptr, false, true, false, {110, 40}, {0, 0}},
        {[](Input& in) {
             in.OnMouseButton(MouseButton::Left, false, {110, 40});
         },
         false,
         false,
         true,
         {110, 40},
         {0, 0}},
        {nullptr, false, false, false, {110, 40}, {0, 0}},
        // A click within one frame: pressed now, released next frame.
        {[](Input& in) {
             // Both events arrive, yet only the press shows: held stays true for this frame and up
             // follows in the next. The delta is (1, 1) - (110, 40) = (-109, -39).
             in.OnMouseButton(MouseButton::Left, true, {1, 1});
             in.OnMouseButton(MouseButton::Left, false, {1, 1});
         },
         true,
         true,
         false,
         {1, 1},
         {-109, -39}},
        {nullptr, false, false, true, {1, 1}, {0, 0}},
    };
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        input.BeginFrame();
        if (frames[f].events) frames[f].events(input);
        EXPECT_EQ(input.GetMouseButtonDown(MouseButton::Left), frames[f].down);
        EXPECT_EQ(input.GetMouseButton(MouseButton::Left), frames[f].held);
        EXPECT_EQ(input.GetMouseButtonUp(MouseButton::Left), frames[f].up);
        EXPECT_EQ(input.MousePosition(), frames[f].position);
        EXPECT_EQ(input.MouseDelta(), frames[f].delta);
        // No event touches the right button, so the left one must not leak into it.
        EXPECT_FALSE(input.GetMouseButton(MouseButton::Right));
    }
}

TEST(InputKeyboard, TypedCharactersAndReturnLastOneFrame) {
    Input input;
    input.BeginFrame();
    input.OnKey(Key::Other, true);
    // Text from several events in one frame is joined in order of arrival.
    input.OnText("1");
    input.OnText("2\xC3\xA9"); // UTF-8 passes through untouched
    input.OnKey(Key::Return, true);
    EXPECT_TRUE(input.AnyKeyDown());
    EXPECT_TRUE(input.ReturnDown());
    EXPECT_EQ(input.TypedText(), "12\xC3\xA9");

    input.BeginFrame();
    input.OnKey(Key::Return, true, /*repeat=*/true); // a held key repeating is no new press
    input.OnKey(Key::Other, false);
    EXPECT_FALSE(input.AnyKeyDown());
    EXPECT_FALSE(input.ReturnDown());
    EXPECT_EQ(input.TypedText(), "");
}

TEST(InputGyro, RateCountsOnlyWhenPresentAndEnabled) {
    Input input;
    // The reading is stored even while the gyro is unsupported and off; it shows once both
    // switches are on, without a new event.
    input.OnGyro({0.1f, 0.2f, 0.3f});
    EXPECT_EQ(input.GyroRotationRateUnbiased(), Vec3::Zero());
    input.SetGyroSupported(true);
    EXPECT_EQ(input.GyroRotationRateUnbiased(), Vec3::Zero());
    input.SetGyroEnabled(true);
    EXPECT_EQ(input.GyroRotationRateUnbiased(), Vec3(0.1f, 0.2f, 0.3f));
    input.BeginFrame(); // the last reading stays until the next one
    // A reading that is not a number is dropped and the last good one stays.
    input.OnGyro({std::nanf(""), 0, 0});
    EXPECT_EQ(input.GyroRotationRateUnbiased(), Vec3(0.1f, 0.2f, 0.3f));
}

} // namespace
