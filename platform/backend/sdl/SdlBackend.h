#pragma once

#include "platform/backend/Backend.h"

#include <memory>
#include <string>

namespace Platform {

/// A resizable desktop window (9:16 fitted to the screen unless a size is given) with an
/// SDL renderer (vsync when asked) and SDL's event queue.
[[nodiscard]] std::unique_ptr<Backend> CreateSdlBackend(const BackendOptions& options, std::string& error);

/// The window size a 9:16 window gets on a usable screen area: 90 % of its height, or of its
/// width when the screen is narrower than 9:16.
void FitPortraitWindow(int usableWidth, int usableHeight, int& width, int& height);

} // namespace Platform
