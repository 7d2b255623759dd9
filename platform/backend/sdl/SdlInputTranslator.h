#pragma once

union SDL_Event;

namespace Platform {

class Input;

/// Turns SDL events into Input calls: fingers (normalised window coordinates) and the mouse
/// become pixels with the origin at the lower left; Return, Escape and Backspace are told
/// apart from other keys; text input is passed on as UTF-8; gyroscope readings come from the
/// sensor this translator opens.
class SdlInputTranslator {
public:
    SdlInputTranslator() = default;
    ~SdlInputTranslator();
    SdlInputTranslator(const SdlInputTranslator&) = delete;
    SdlInputTranslator& operator=(const SdlInputTranslator&) = delete;

    /// Looks for touch devices and opens the first gyroscope (starting SDL's sensor subsystem
    /// if needed), and tells input what the device has. Call once after SDL_Init.
    void OpenDevices(Input& input);
    /// Translates one event; the window size is in pixels (the drawable size).
    void Translate(const SDL_Event& event, Input& input, int windowWidthPx, int windowHeightPx) const;

private:
    void* gyro_ = nullptr; // SDL_Sensor*
    int gyroInstance_ = -1;
    bool startedSensors_ = false;
};

/// Translates one event without a gyroscope of its own (sensor events are ignored).
void TranslateEvent(const SDL_Event& event, Input& input, int windowWidthPx, int windowHeightPx);

} // namespace Platform
