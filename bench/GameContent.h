#pragma once
// Puts an engine on the game's own content, as ilvo starts it: the platform services keep their
// files in `dataDir`, and content comes from content/ with the build's generated art on top.
// ILVO_CONTENT_DIR and ILVO_GENERATED_DIR measure other content, as they do for ilvo.

#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/WebOpener.h"

#include <cstdlib>
#include <filesystem>

namespace BenchSupport {

inline void UseGameContent(Platform::Engine& engine, const std::filesystem::path& dataDir) {
    const char* contentDir = std::getenv("ILVO_CONTENT_DIR");
    const char* generatedDir = std::getenv("ILVO_GENERATED_DIR");
    Platform::PlatformConfig config;
    config.dataDir = dataDir;
    config.contentDir = contentDir && *contentDir ? std::filesystem::path(contentDir)
                                                  : std::filesystem::path(ILVO_SOURCE_DIR) / "content";
    config.webOpener = Platform::WebOpener::LogOnly();
    engine.Service<Platform::PlatformServices>().Configure(config);
    auto& content = engine.Service<Platform::ContentDatabase>();
    content.SetRoot(config.contentDir);
    content.AddOverlayRoot(generatedDir && *generatedDir ? std::filesystem::path(generatedDir)
                                                         : std::filesystem::path(ILVO_BINARY_DIR) / "generated");
}

} // namespace BenchSupport
