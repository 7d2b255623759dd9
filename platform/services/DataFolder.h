#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// The persistent data folder: where the save file, the preferences, the analytics events and
/// the log file live. It is created when missing. A folder that cannot be created or written
/// is reported once as a warning and the game goes on: `IsWritable()` is then false and every
/// writer into it fails softly with its own warning.
class DataFolder {
public:
    /// Environment variable that overrides the default location (the `--data-dir` flag wins).
    static constexpr const char* kEnvironmentVariable = "ILVO_DATA_DIR";
    static constexpr const char* kOrganisation = "Tovanel";
    static constexpr const char* kApplication = "ILVO";

    /// Uses `folder` as it is: creates it when missing and checks that a file can be written.
    explicit DataFolder(std::filesystem::path folder);

    /// The folder the game uses: `dataDirFlag` (from `--data-dir`) when given, else the
    /// environment variable, else the platform's per-user preference folder.
    [[nodiscard]] static DataFolder Resolve(const std::optional<std::filesystem::path>& dataDirFlag);

    /// The choice behind Resolve, without touching the disk: flag, then a non-empty
    /// environment value, then `platformDefault`.
    [[nodiscard]] static std::filesystem::path ChoosePath(const std::optional<std::filesystem::path>& dataDirFlag,
                                                          const char* environmentValue,
                                                          const std::filesystem::path& platformDefault);

    /// The platform's per-user preference folder for this game; empty when it has none.
    [[nodiscard]] static std::filesystem::path PlatformDefaultPath();

    /// The folder's path (absolute when it could be made so).
    [[nodiscard]] const std::filesystem::path& Path() const { return path; }
    /// The path of a file directly inside the folder.
    [[nodiscard]] std::filesystem::path FilePath(std::string_view fileName) const { return path / fileName; }
    /// False when the folder could not be created or a test file could not be written in it.
    [[nodiscard]] bool IsWritable() const { return writable; }
    /// Why the folder is not writable; empty when it is.
    [[nodiscard]] const std::string& Problem() const { return problem; }

private:
    std::filesystem::path path;
    bool writable = false;
    std::string problem;
};

} // namespace Platform
