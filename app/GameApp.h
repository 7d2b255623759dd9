#pragma once

#include "app/CommandLine.h"

#include <filesystem>

namespace Tovanel::ILVO::App {

/// The bundled content folder: ILVO_CONTENT_DIR when set, else the source tree's content/.
[[nodiscard]] std::filesystem::path ContentFolder();
/// Where the build put generated content (PNG art, packed bundles).
[[nodiscard]] std::filesystem::path GeneratedFolder();

/// Starts the game as the options ask and runs it until it quits or the frames are done.
/// Returns the process exit code.
int RunGame(const CommandLine& options);

} // namespace Tovanel::ILVO::App
