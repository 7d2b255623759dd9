/*
 * Opens a desktop window through SDL and joins it with a render device and an event source into
 * one Backend. CreateSdlBackend starts the video and event subsystems, turns away drivers that
 * show nothing, settles the window size and then hands the raw window to an SdlWindow, whose
 * destructor closes it and gives the subsystems back. The event source opens its input devices at
 * the first Poll, since that is where it first gets an Input.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/backend/sdl/SdlInputTranslator.h"
#include "platform/backend/sdl/SdlRenderDevice.h"
#include "platform/input/Input.h"
#include "platform/services/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Platform {
namespace {
class SdlWindow final : public Window {
public:
    // Takes over the window together with one start of the video and event subsystems. The caller
    // must have made both, because the destructor gives both back.
    explicit SdlWindow(SDL_Window* window) : window_(window) {}
    ~SdlWindow() override {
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
    // 0.0 stands for a rate that could not be read, so a caller has to test it before dividing by
    // it.
    [[nodiscard]] double RefreshRate() const override {
        SDL_DisplayMode mode{};
        return SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0.0;
    }
    [[nodiscard]] SDL_Window* Raw() const { return window_; }

private:
    SDL_Window* window_;
};

class SdlEvents final : public EventSource {
public:
    bool Poll(Input& input, int widthPx, int heightPx) override {
        if (!devicesOpened_) {
            translator_.OpenDevices(input);
            devicesOpened_ = true;
        }
        input.BeginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit_ = true;
            translator_.Translate(e, input, widthPx, heightPx);
        }
        return !quit_;
    }

private:
    SdlInputTranslator translator_;
    bool devicesOpened_ = false;
    // Stays set once SDL_QUIT has come, so Poll answers false from then on.
    bool quit_ = false;
};
// Without a display SDL picks its offscreen or dummy video driver, and a window on it would run
// unseen until killed. Those drivers serve a window only when asked for by name (SDL_VIDEODRIVER,
// as the tests do); otherwise the driver's name is returned as the reason to refuse.
std::string DisplaylessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return {};
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && *asked ? std::string() : std::string(driver);
}
} // namespace

// A 1920x1000 area gives a height of 900 and a width of 506, well inside the screen. Where that
// width would pass 90 % of the area's, the width leads and the height follows from it. Neither
// result falls below 1.
void FitPortraitWindow(int usableWidth, int usableHeight, int& width, int& height) {
    constexpr float kShare = 0.9f;
    float h = usableHeight * kShare;
    float w = h * 9.0f / 16.0f;
    if (w > usableWidth * kShare) {
        w = usableWidth * kShare;
        h = w * 16.0f / 9.0f;
    }
    width = std::max(1, static_cast<int>(std::lround(w)));
    height = std::max(1, static_cast<int>(std::lround(h)));
}

std::unique_ptr<Backend> CreateSdlBackend(const BackendOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (std::string fallback = DisplaylessDriver(); !fallback.empty()) {
        error = "no display found; SDL fell back to its " + fallback + " video driver, which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    int w = options.width;
    int h = options.height;
    // Both sizes must be positive to count: 800x0 is fitted to the screen just as 0x0 is.
    if (w <= 0 || h <= 0) {
        SDL_Rect usable{0, 0, 1080, 1920};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            Log::Warning(std::string("Cannot read the screen size (") + SDL_GetError() + "); using 540x960");
            // These bounds come out as the 540x960 of the message: 90 % of 1067 asks for a width
            // of 540.2, just over 90 % of 600, so the width is held at 540 and the height becomes
            // 960.
            usable = {0, 0, 600, 1067};
        }
        FitPortraitWindow(usable.w, usable.h, w, h);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // From here the window has an owner: leaving early closes it and stops the subsystems, so a
    // failed device needs no cleanup of its own.
    auto sdlWindow = std::make_unique<SdlWindow>(window);
    auto device = SdlRenderDevice::CreateForWindow(window, options.vsync, error);
    if (!device) return nullptr;
    return std::make_unique<Backend>(std::move(sdlWindow), std::move(device), std::make_unique<SdlEvents>());
}

} // namespace Platform
