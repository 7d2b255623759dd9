#include "platform/backend/web/WebBackend.h"

#include "platform/backend/sdl/SdlInputTranslator.h"
#include "platform/backend/sdl/SdlRenderDevice.h"
#include "platform/input/Input.h"
#include "platform/services/Log.h"

#include <SDL.h>

#include <algorithm>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace Platform {
namespace {

// The page's visible area in CSS pixels.
void ViewportSize(int& width, int& height) {
    width = std::max(1, EM_ASM_INT({ return window.innerWidth; }));
    height = std::max(1, EM_ASM_INT({ return window.innerHeight; }));
}

class WebWindow final : public Window {
public:
    explicit WebWindow(SDL_Window* window) : window_(window) {}
    ~WebWindow() override {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    [[nodiscard]] int Width() const override {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        return w;
    }
    [[nodiscard]] int Height() const override {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        return h;
    }
    [[nodiscard]] bool IsHeadless() const override { return false; }

private:
    SDL_Window* window_;
};

class WebEvents final : public EventSource {
public:
    explicit WebEvents(SDL_Window* window) : window_(window) { ViewportSize(width_, height_); }

    bool Poll(Input& input, int widthPx, int heightPx) override {
        if (!devicesOpened_) {
            translator_.OpenDevices(input);
            devicesOpened_ = true;
        }
        FollowViewport();
        input.BeginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // A page is never quit from inside; closing the tab ends it.
            translator_.Translate(e, input, widthPx, heightPx);
        }
        return true;
    }

private:
    // The canvas keeps the size of the page's visible area (turning the phone, resizing the
    // browser, entering full screen); the next frame is laid out for the new size.
    void FollowViewport() {
        int w = 0, h = 0;
        ViewportSize(w, h);
        if (w == width_ && h == height_) return;
        width_ = w;
        height_ = h;
        SDL_SetWindowSize(window_, w, h);
        // SDL sizes the canvas's pixels but leaves its size on the page alone once it takes that
        // size for one the page's style chose, which it does after the renderer has recreated
        // the window: without this the turned picture is squeezed into the old shape.
        emscripten_set_element_css_size("#canvas", w, h);
    }

    SDL_Window* window_;
    SdlInputTranslator translator_;
    int width_ = 0;
    int height_ = 0;
    bool devicesOpened_ = false;
};

} // namespace

std::unique_ptr<Backend> CreateWebBackend(const BackendOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video (") + SDL_GetError() + ")";
        return nullptr;
    }
    int w = 0, h = 0;
    ViewportSize(w, h);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot use the page's canvas (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto webWindow = std::make_unique<WebWindow>(window);
    auto device = SdlRenderDevice::CreateForWindow(window, options.vsync, error);
    if (!device) return nullptr;
    Log::Info("Web page: " + std::to_string(w) + " x " + std::to_string(h) + " CSS pixels");
    return std::make_unique<Backend>(std::move(webWindow), std::move(device), std::make_unique<WebEvents>(window));
}

} // namespace Platform
