/*
 * Turns SDL's events into calls on Input, with positions in pixels counted from the lower left.
 * TranslateCommon does the work shared by the class and the free function; the class adds the
 * gyroscope, whose readings it forwards once OpenDevices has opened one. The events themselves
 * leave no state behind here: the translator remembers just the sensor and whether it started
 * SDL's sensor subsystem.
 */
#include "platform/backend/sdl/SdlInputTranslator.h"

#include "platform/input/Input.h"
#include "platform/services/Log.h"

#include <SDL.h>

namespace Platform {
namespace {

// Mouse coordinates are in window points; on high-density screens a point is several pixels.
Vec2 PointsPerPixelScale(Uint32 windowId, int widthPx, int heightPx) {
    // A window 400 points wide with 800 pixels gives a scale of 2. If the id matches no window or
    // the size is empty, the scale stays 1 and a division by zero is avoided.
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return {1.0f, 1.0f};
    return {static_cast<float>(widthPx) / static_cast<float>(w), static_cast<float>(heightPx) / static_cast<float>(h)};
}

// With 1000 pixels of height and a scale of 2, row 0 becomes 999 and row 499 becomes 1.
Vec2 MousePixels(Uint32 windowId, int x, int y, int widthPx, int heightPx) {
    Vec2 s = PointsPerPixelScale(windowId, widthPx, heightPx);
    // Row 0 of the window is the top; the game's origin is the lower left.
    return {static_cast<float>(x) * s.x, static_cast<float>(heightPx) - 1.0f - static_cast<float>(y) * s.y};
}

// Fingers arrive as fractions of the window, so no point scale is needed: ny 0.25 in a height of
// 1000 gives 750.
Vec2 FingerPixels(float nx, float ny, int widthPx, int heightPx) {
    return {nx * static_cast<float>(widthPx), (1.0f - ny) * static_cast<float>(heightPx)};
}

Key KeyOf(SDL_Keycode code) {
    switch (code) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape; // the phone's back button arrives as AC_BACK
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_F12: return Key::F12;
    default: return Key::Other;
    }
}

MouseButton ButtonOf(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    // TranslateCommon lets just three buttons through, so what arrives here is the left one.
    default: return MouseButton::Left;
    }
}

void TranslateCommon(const SDL_Event& e, Input& input, int w, int h) {
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const TouchAction action = e.type == SDL_FINGERDOWN ? TouchAction::Down
                                   : e.type == SDL_FINGERUP ? TouchAction::Up
                                                            : TouchAction::Move;
        input.OnTouch(action, static_cast<std::int64_t>(e.tfinger.fingerId),
                      FingerPixels(e.tfinger.x, e.tfinger.y, w, h));
        break;
    }
    case SDL_MOUSEMOTION:
        // Mouse events that SDL makes up from fingers would report every touch twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.OnMouseMotion(MousePixels(e.motion.windowID, e.motion.x, e.motion.y, w, h));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Extra buttons are dropped here, because ButtonOf would report them as the left one.
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT &&
            e.button.button != SDL_BUTTON_MIDDLE) {
            break;
        }
        input.OnMouseButton(ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                            MousePixels(e.button.windowID, e.button.x, e.button.y, w, h));
        break;
    case SDL_KEYDOWN:
    // Held keys repeat their key-down event; the last argument lets Input tell those from a first
    // press.
    case SDL_KEYUP: input.OnKey(KeyOf(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0); break;
    case SDL_TEXTINPUT: input.OnText(e.text.text); break;
    case SDL_WINDOWEVENT:
        // Fingers on a window that lost focus never report their lift.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.CancelAllTouches();
        break;
    case SDL_APP_WILLENTERBACKGROUND: input.CancelAllTouches(); break;
    default: break;
    }
}

} // namespace

// The sensor is closed before its subsystem stops, and the subsystem is stopped only if this
// object started it.
SdlInputTranslator::~SdlInputTranslator() {
    if (gyro_) SDL_SensorClose(static_cast<SDL_Sensor*>(gyro_));
    if (startedSensors_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void SdlInputTranslator::OpenDevices(Input& input) {
    input.SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    // A repeated call refreshes the touch answer but keeps the sensor already open.
    if (gyro_) return;
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
            Log::Info(std::string("No sensors: ") + SDL_GetError());
            input.SetGyroSupported(false);
            return;
        }
        startedSensors_ = true;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_GYRO) continue;
        // A gyroscope that fails to open is passed over and the search goes on.
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            gyro_ = s;
            // Events name a sensor by its instance id, not by the index used in this search.
            gyroInstance_ = SDL_SensorGetInstanceID(s);
            break;
        }
    }
    // An opened sensor reports on its own; it is switched on together with its discovery.
    input.SetGyroSupported(gyro_ != nullptr);
    input.SetGyroEnabled(gyro_ != nullptr);
}

void SdlInputTranslator::Translate(const SDL_Event& event, Input& input, int windowWidthPx, int windowHeightPx) const {
    if (event.type == SDL_SENSORUPDATE) {
        if (gyro_ && event.sensor.which == gyroInstance_) {
            input.OnGyro({event.sensor.data[0], event.sensor.data[1], event.sensor.data[2]});
        }
        // Sensor events end here, also those of sensors other than the one opened.
        return;
    }
    TranslateCommon(event, input, windowWidthPx, windowHeightPx);
}

void TranslateEvent(const SDL_Event& event, Input& input, int windowWidthPx, int windowHeightPx) {
    TranslateCommon(event, input, windowWidthPx, windowHeightPx);
}

} // namespace Platform
