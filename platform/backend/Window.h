#pragma once

namespace Platform {

/// The surface the game shows in: a desktop window, or nothing at all when headless.
class Window {
public:
    virtual ~Window() = default;
    /// Size of the drawable area in pixels.
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    /// True when there is no window on a display.
    [[nodiscard]] virtual bool IsHeadless() const = 0;
    /// The display's refresh rate in hertz; 0 when unknown (or headless).
    [[nodiscard]] virtual double RefreshRate() const { return 0.0; }
};

} // namespace Platform
