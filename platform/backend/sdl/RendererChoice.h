#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace Platform {

/// True when a GL driver's renderer string names a rasteriser that runs on the processor
/// (Mesa's llvmpipe, softpipe and swrast, SwiftShader, Apple's software renderer). Drawing
/// through such a GL costs many times what SDL's own software renderer does.
[[nodiscard]] bool IsSoftwareRasteriser(std::string_view glRenderer);

/// The renderer a window draws with and why it was chosen.
struct RendererChoice {
    SDL_Renderer* renderer = nullptr; // null when none could be made (see the error)
    std::string reason;
};

/// Makes the window's renderer: SDL's accelerated one, unless its GL runs on the processor (or
/// the machine has no GPU device at all), in which case SDL's software renderer draws into the
/// window's own surface and presents it directly (not through a GL texture). SDL_RENDER_DRIVER,
/// when set, is obeyed as it is.
[[nodiscard]] RendererChoice ChooseWindowRenderer(SDL_Window* window, bool vsync, std::string& error);

} // namespace Platform
