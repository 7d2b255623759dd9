#pragma once

#include "platform/engine/Vec2.h"
#include "platform/engine/Vec3.h"
#include "platform/input/InputTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Engine;

/// Told of every event reported to an input (a session recorder).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void OnTouch(TouchAction action, std::int64_t deviceFinger, Vec2 positionPx) = 0;
    virtual void OnMouseMotion(Vec2 positionPx) = 0;
    virtual void OnMouseButton(MouseButton button, bool down, Vec2 positionPx) = 0;
    virtual void OnKey(Key key) = 0; // a new press (no repeats, no releases)
    virtual void OnText(std::string_view utf8) = 0;
};

/// The player's input for the current frame (an engine service): touches, the mouse, the
/// keyboard and the gyroscope. The backend (or a test, or a replay) calls BeginFrame at the
/// start of each frame and then reports that frame's events; the game reads the result.
///
/// Phases follow the events: a new finger is Began for exactly one frame, then Moved in a
/// frame where its position changed and Stationary otherwise; Ended or Canceled for one frame,
/// after which it is gone. A finger that comes and goes within one frame still shows Began in
/// that frame and Ended in the next, so a quick tap is never lost; the mouse buttons work the
/// same way.
class Input {
public:
    Input() = default;
    explicit Input(Engine& /*engine*/) {}

    // ---- Frame API for the backend, tests and replays ----

    /// Starts a frame: ends last frame's finished touches, resets per-frame flags and deltas.
    void BeginFrame();
    /// A finger event; deviceFinger identifies the finger on its device, position in pixels.
    void OnTouch(TouchAction action, std::int64_t deviceFinger, Vec2 positionPx);
    /// Ends every touch as Canceled (the window lost focus or the app went to the background).
    void CancelAllTouches();
    void OnMouseMotion(Vec2 positionPx);
    void OnMouseButton(MouseButton button, bool down, Vec2 positionPx);
    /// A key went down (or up); repeats of a held key are not new presses.
    void OnKey(Key key, bool down, bool repeat = false);
    /// Characters typed (UTF-8), appended to this frame's text.
    void OnText(std::string_view utf8);
    /// A gyroscope reading, radians per second about the device's x, y and z axes.
    void OnGyro(Vec3 rateRadiansPerSecond);
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }
    /// Reports every later event also to observer (null: to none); not owned.
    void SetObserver(InputObserver* observer) { observer_ = observer; }
    void SetGyroSupported(bool supported) { gyroSupported_ = supported; }

    // ---- Touches ----

    [[nodiscard]] bool IsTouchSupported() const { return touchSupported_; }
    [[nodiscard]] int TouchCount() const { return static_cast<int>(touches_.size()); }
    /// Touches in the order they began (index 0 is the oldest). An index out of range gives a
    /// Canceled touch at (0, 0) rather than undefined behaviour.
    [[nodiscard]] const Touch& GetTouch(int index) const;

    // ---- Mouse ----

    [[nodiscard]] Vec2 MousePosition() const { return mousePosition_; }
    /// Movement since the previous frame, in pixels.
    [[nodiscard]] Vec2 MouseDelta() const { return mousePosition_ - mouseFrameStart_; }
    /// Pressed this frame / held now / released this frame.
    [[nodiscard]] bool GetMouseButtonDown(MouseButton b) const { return Button(b).downThisFrame; }
    [[nodiscard]] bool GetMouseButton(MouseButton b) const { return Button(b).held; }
    [[nodiscard]] bool GetMouseButtonUp(MouseButton b) const { return Button(b).upThisFrame; }
    /// Where the button last went down (the pointer may have moved on within the same frame).
    [[nodiscard]] Vec2 MouseButtonDownPosition(MouseButton b) const { return Button(b).downPosition; }

    // ---- Keyboard ----

    /// Some key went down this frame.
    [[nodiscard]] bool AnyKeyDown() const { return anyKeyDown_; }
    [[nodiscard]] bool GetKeyDown(Key key) const { return keysDown_[static_cast<std::size_t>(key)]; }
    [[nodiscard]] bool ReturnDown() const { return GetKeyDown(Key::Return); }
    /// The characters typed this frame, UTF-8.
    [[nodiscard]] const std::string& TypedText() const { return typedText_; }

    // ---- Gyroscope ----

    [[nodiscard]] bool IsGyroSupported() const { return gyroSupported_; }
    [[nodiscard]] bool IsGyroEnabled() const { return gyroEnabled_; }
    /// Readings only count while enabled (and the device has a gyroscope).
    void SetGyroEnabled(bool enabled) { gyroEnabled_ = enabled; }
    /// The latest rotation rate with the sensor's bias removed; zero while not enabled.
    [[nodiscard]] Vec3 GyroRotationRateUnbiased() const {
        return gyroSupported_ && gyroEnabled_ ? gyroRate_ : Vec3::Zero();
    }

private:
    struct TouchSlot {
        Touch touch;
        std::int64_t deviceFinger = 0;
        Vec2 frameStart; // position at the start of this frame
        bool pendingEnd = false; // lifted in the frame it began: ends next frame
        TouchPhase endPhase = TouchPhase::Ended;
    };
    struct ButtonState {
        bool held = false;
        bool downThisFrame = false;
        bool upThisFrame = false;
        bool pendingUp = false; // released in the frame it was pressed: released next frame
        Vec2 downPosition;
    };
    static constexpr std::size_t kButtons = 3;
    static constexpr std::size_t kKeys = 5;

    [[nodiscard]] const ButtonState& Button(MouseButton b) const { return buttons_[static_cast<std::size_t>(b)]; }
    TouchSlot* LiveSlot(std::int64_t deviceFinger);
    [[nodiscard]] int FreeFingerId() const;
    void EndTouch(TouchSlot& slot, TouchPhase phase, Vec2 position);

    std::vector<TouchSlot> touches_;
    std::array<ButtonState, kButtons> buttons_{};
    Vec2 mousePosition_;
    Vec2 mouseFrameStart_;
    bool hasMousePosition_ = false;
    std::array<bool, kKeys> keysDown_{};
    bool anyKeyDown_ = false;
    std::string typedText_;
    Vec3 gyroRate_;
    bool gyroSupported_ = false;
    bool gyroEnabled_ = false;
    bool touchSupported_ = false;
    InputObserver* observer_ = nullptr;
};

} // namespace Platform
