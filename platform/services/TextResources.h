#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// Text resources packaged with the game, found by name in the content folder: the name as a
/// file name first, then the name with ".csv", ".txt" and ".json" appended ("Localization"
/// finds content/Localization.csv). Names may reach into subfolders with '/', but they are
/// names, not paths: an absolute name, a ".." part or a backslash is refused with a warning.
class TextResources {
public:
    /// Extensions tried after the exact name, in this order.
    static constexpr const char* kExtensions[] = {".csv", ".txt", ".json"};

    /// Looks up resources in `contentFolder`.
    explicit TextResources(std::filesystem::path contentFolder);

    /// The whole text of the resource, as stored; std::nullopt when there is none (quietly) or
    /// it cannot be read (with a warning naming the file).
    [[nodiscard]] std::optional<std::string> Load(std::string_view name) const;
    /// The file that Load would read; std::nullopt when there is none.
    [[nodiscard]] std::optional<std::filesystem::path> Find(std::string_view name) const;

    [[nodiscard]] const std::filesystem::path& ContentFolder() const { return contentFolder; }

private:
    std::filesystem::path contentFolder;
};

} // namespace Platform
