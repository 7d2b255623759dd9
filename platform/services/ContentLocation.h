#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace Platform {

/// Where a game's content lives: the content folder (project.json, scenes, assets, audio, the
/// localisation table) and the folder of files made from it at build time (the PNG art, the
/// packed bundles), looked up under the same relative paths.
struct ContentFolders {
    std::filesystem::path content;
    std::filesystem::path generated;
};

/// Finds the content of an installed game or of a development tree.
class ContentLocation {
public:
    /// Environment variables that replace the content folder and the generated folder.
    static constexpr const char* kContentVariable = "ILVO_CONTENT_DIR";
    static constexpr const char* kGeneratedVariable = "ILVO_GENERATED_DIR";

    /// The choice, without reading the environment: the first candidate whose content folder
    /// holds project.json, each folder replaced by its non-empty environment value. Without an
    /// override, the generated folder comes from that candidate (or, when the content was
    /// overridden and no candidate has content, the first candidate whose generated folder
    /// exists; else it stays empty). nullopt when no content folder was found or named.
    [[nodiscard]] static std::optional<ContentFolders> Choose(const std::vector<ContentFolders>& candidates,
                                                              const char* contentValue, const char* generatedValue);

    /// Choose with the environment's values.
    [[nodiscard]] static std::optional<ContentFolders> Find(const std::vector<ContentFolders>& candidates);

    /// The folder the running program lies in (SDL's base path); empty when the platform
    /// cannot tell.
    [[nodiscard]] static std::filesystem::path ExecutableFolder();
};

} // namespace Platform
