#pragma once

#include "platform/backend/Backend.h"

#include <memory>
#include <string>

namespace Platform {

/// The game in a browser page: SDL's window is the page's canvas, sized to the page's visible
/// area at the screen's pixel density and following it when the phone turns or the browser
/// resizes; touches, the mouse and keys arrive through SDL's event queue as on the desktop.
[[nodiscard]] std::unique_ptr<Backend> CreateWebBackend(const BackendOptions& options, std::string& error);

} // namespace Platform
