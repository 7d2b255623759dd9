/*
 * Feeds hand-made SDL events to TranslateEvent and checks what Input reports afterwards. Heights
 * count from the top in the events and from the bottom in Input, so most position checks are about
 * that flip. BeginFrame separates the steps of a touch, so that each phase can be seen by itself.
 */
#include "platform/backend/sdl/SdlInputTranslator.h"

#include "platform/input/Input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace Platform;

namespace {

constexpr int kW = 1080;
constexpr int kH = 1920;

SDL_Event Finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}

TEST(SdlInputTranslator, FingersBecomePixelsFromTheLowerLeft) {
    Input input;
    input.BeginFrame();
    TranslateEvent(Finger(SDL_FINGERDOWN, 42, 0.25f, 0.25f), input, kW, kH);
    ASSERT_EQ(input.TouchCount(), 1);
    // x is 0.25 * 1080 = 270 and y is (1 - 0.25) * 1920 = 1440.
    EXPECT_EQ(input.GetTouch(0).position, Vec2(270, 1440)); // a quarter from the top is high up
    input.BeginFrame();
    TranslateEvent(Finger(SDL_FINGERMOTION, 42, 0.5f, 1.0f), input, kW, kH);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(540, 0));
    input.BeginFrame();
    TranslateEvent(Finger(SDL_FINGERUP, 42, 0.5f, 1.0f), input, kW, kH);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(SdlInputTranslator, MouseKeysAndText) {
    Input input;
    input.BeginFrame();
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 0;
    TranslateEvent(e, input, kW, kH);
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    // Mouse positions name whole pixel rows, so row 0 becomes 1919, where a finger at 0.0 would be
    // a fraction of the full height.
    EXPECT_EQ(input.MousePosition(), Vec2(10, kH - 1)); // the top row

    e.type = SDL_MOUSEMOTION;
    e.motion.which = SDL_TOUCH_MOUSEID; // made up from a finger: ignored
    e.motion.x = 500;
    e.motion.y = 500;
    TranslateEvent(e, input, kW, kH);
    EXPECT_EQ(input.MousePosition(), Vec2(10, kH - 1));

    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    // The keypad's Enter has to count as Return too.
    e.key.keysym.sym = SDLK_KP_ENTER;
    TranslateEvent(e, input, kW, kH);
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "7");
    TranslateEvent(e, input, kW, kH);
    EXPECT_TRUE(input.ReturnDown());
    EXPECT_EQ(input.TypedText(), "7");

    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The touch begins a frame before the focus is lost, so that there is one to cancel.
    TranslateEvent(Finger(SDL_FINGERDOWN, 1, 0, 0), input, kW, kH);
    input.BeginFrame();
    TranslateEvent(e, input, kW, kH);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

} // namespace
