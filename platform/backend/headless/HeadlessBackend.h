#pragma once

#include "platform/backend/Backend.h"

#include <memory>
#include <string>

namespace Platform {

/// No window and no platform events (input comes from tests or replays); it draws only with
/// offscreen rendering, into memory.
[[nodiscard]] std::unique_ptr<Backend> CreateHeadlessBackend(const BackendOptions& options, std::string& error);

} // namespace Platform
