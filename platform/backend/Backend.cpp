// The one place that chooses a backend.
#include "platform/backend/Backend.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlRenderDevice.h"
#if defined(__EMSCRIPTEN__)
#include "platform/backend/web/WebBackend.h"
#endif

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
    if (options.headless) return CreateHeadlessBackend(options, error);
#if defined(__EMSCRIPTEN__)
    return CreateWebBackend(options, error);
#else
    return CreateSdlBackend(options, error);
#endif
}

std::unique_ptr<RenderDevice> CreateOffscreenRenderDevice(int width, int height, std::string& error) {
    return SdlRenderDevice::CreateOffscreen(width, height, error);
}

} // namespace Platform
