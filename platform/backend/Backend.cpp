// The one place that chooses a backend.
#include "platform/backend/Backend.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlRenderDevice.h"

#include <charconv>

namespace Platform {

Backend::Backend(std::unique_ptr<Window> window, std::unique_ptr<RenderDevice> device,
                 std::unique_ptr<EventSource> events)
    : window_(std::move(window)), device_(std::move(device)), events_(std::move(events)) {}

Backend::~Backend() {
    // The device's textures belong to the window's renderer, which goes before the window.
    device_.reset();
    events_.reset();
    window_.reset();
}

std::unique_ptr<Backend> CreateBackend(const BackendOptions& options, std::string& error) {
    return options.headless ? CreateHeadlessBackend(options, error) : CreateSdlBackend(options, error);
}

std::unique_ptr<RenderDevice> CreateOffscreenRenderDevice(int width, int height, std::string& error) {
    return SdlRenderDevice::CreateOffscreen(width, height, error);
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    int w = 0, h = 0;
    auto r1 = std::from_chars(text.data(), text.data() + x, w);
    auto r2 = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (r1.ec != std::errc() || r1.ptr != text.data() + x || r2.ec != std::errc() ||
        r2.ptr != text.data() + text.size() || w < 1 || h < 1 || w > 16384 || h > 16384) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

} // namespace Platform
