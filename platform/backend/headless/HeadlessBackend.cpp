/*
 * Builds a backend without a display from a window that only reports a fixed size, an event source
 * that has no events and, on request, an offscreen render device of the same size.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace Platform {
namespace {
class HeadlessWindow final : public Window {
public:
    HeadlessWindow(int w, int h) : width_(w), height_(h) {}
    [[nodiscard]] int Width() const override { return width_; }
    [[nodiscard]] int Height() const override { return height_; }
    [[nodiscard]] bool IsHeadless() const override { return true; }

private:
    int width_;
    int height_;
};

class HeadlessEvents final : public EventSource {
public:
    bool Poll(Input& input, int, int) override {
        // Input still needs its frame started, even with nothing to report.
        input.BeginFrame();
        return true;
    }
};
} // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(const BackendOptions& options, std::string& error) {
    // Each side falls back by itself: 720 x 0 becomes 720 x 1920.
    int w = options.width > 0 ? options.width : Screen::kReferenceWidth;
    int h = options.height > 0 ? options.height : Screen::kReferenceHeight;
    std::unique_ptr<RenderDevice> device;
    if (options.offscreenRendering) {
        device = CreateOffscreenRenderDevice(w, h, error);
        // A device that was asked for is required; one not asked for stays null.
        if (!device) return nullptr;
    }
    return std::make_unique<Backend>(std::make_unique<HeadlessWindow>(w, h), std::move(device),
                                     std::make_unique<HeadlessEvents>());
}

} // namespace Platform
