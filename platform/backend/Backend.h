#pragma once

#include "platform/backend/EventSource.h"
#include "platform/backend/Window.h"
#include "platform/render/RenderDevice.h"

#include <memory>
#include <string>

namespace Platform {

/// How to build a backend.
struct BackendOptions {
    /// No window: a fixed frame step and no display needed.
    bool headless = false;
    /// Headless only: draw into an offscreen surface (for screenshots). Without it a headless
    /// run draws nothing.
    bool offscreenRendering = false;
    /// Window (or offscreen) size in pixels; 0 x 0: a 9:16 window fitted to the screen, or the
    /// reference 1080 x 1920 when headless.
    int width = 0;
    int height = 0;
    bool vsync = true;
    std::string title = "ILVO";
};

/// A window, a render device and an event source, as one unit. The render device may be
/// missing (a headless run without offscreen rendering). Destroyed in reverse order.
class Backend {
public:
    Backend(std::unique_ptr<Window> window, std::unique_ptr<RenderDevice> device, std::unique_ptr<EventSource> events);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    [[nodiscard]] Window& GetWindow() { return *window_; }
    /// The render device, or nullptr when this backend draws nothing.
    [[nodiscard]] RenderDevice* Device() { return device_.get(); }
    [[nodiscard]] EventSource& Events() { return *events_; }
    [[nodiscard]] bool IsHeadless() const { return window_->IsHeadless(); }

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<EventSource> events_;
};

/// Builds the SDL window backend or the headless one; nullptr and a message when the window
/// cannot be opened (for example without a display).
[[nodiscard]] std::unique_ptr<Backend> CreateBackend(const BackendOptions& options, std::string& error);
/// A render device drawing into memory with SDL's software renderer; needs no display.
[[nodiscard]] std::unique_ptr<RenderDevice> CreateOffscreenRenderDevice(int width, int height, std::string& error);

} // namespace Platform
