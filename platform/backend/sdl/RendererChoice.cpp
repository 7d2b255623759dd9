#include "platform/backend/sdl/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Platform {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The GL_RENDERER string of the renderer's context, current right after the renderer was made;
// empty for renderers that do not draw through GL.
std::string GlRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string("unknown GL");
}

// A GPU the system's GL could drive: without one (Linux: no DRM node and no NVIDIA device) any
// GL is a software rasteriser, and finding that out by making a GL context would load tens of
// megabytes of driver for nothing.
bool HasGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return true;
#endif
}

Uint32 SoftwareFlags(bool vsync) {
    return static_cast<Uint32>(SDL_RENDERER_SOFTWARE) | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
}

} // namespace

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    static constexpr std::array<std::string_view, 5> kNames = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                               "swiftshader"};
    const std::string lower = Lower(glRenderer);
    return std::any_of(kNames.begin(), kNames.end(),
                       [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

RendererChoice ChooseWindowRenderer(SDL_Window* window, bool vsync, std::string& error) {
    RendererChoice choice;
    const Uint32 accelerated =
        static_cast<Uint32>(SDL_RENDERER_ACCELERATED) | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER); asked && *asked) {
        choice.renderer = SDL_CreateRenderer(window, -1, accelerated);
        if (!choice.renderer) choice.renderer = SDL_CreateRenderer(window, -1, SoftwareFlags(vsync));
        choice.reason = std::string("asked for by SDL_RENDER_DRIVER=") + asked;
    } else if (!HasGpuDevice()) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        choice.renderer = SDL_CreateRenderer(window, -1, SoftwareFlags(vsync));
        choice.reason = "no GPU device, so GL would be a software rasteriser: drawing in software, presented directly";
    } else if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, accelerated)) {
        const std::string gl = GlRendererOf(r);
        if (!IsSoftwareRasteriser(gl)) {
            choice.renderer = r;
            choice.reason = gl.empty() ? "the accelerated renderer" : "hardware GL (" + gl + ")";
        } else {
            SDL_DestroyRenderer(r);
            // The window's surface is then the display's own memory, not a GL texture drawn
            // through the same slow rasteriser at every present.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            choice.renderer = SDL_CreateRenderer(window, -1, SoftwareFlags(vsync));
            choice.reason = "GL is a software rasteriser (" + gl + "): drawing in software, presented directly";
        }
    } else {
        const std::string why = SDL_GetError();
        choice.renderer = SDL_CreateRenderer(window, -1, SoftwareFlags(vsync));
        choice.reason = "no accelerated renderer (" + why + ")";
    }
    if (!choice.renderer) error = std::string("cannot create a renderer for the window (") + SDL_GetError() + ")";
    return choice;
}

} // namespace Platform
