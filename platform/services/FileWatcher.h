#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Platform {

/// Tells which files of a folder tree were saved (written and closed, or moved into place as
/// editors do), polled once a frame without ever waiting. Uses inotify on Linux; elsewhere Open
/// fails and nothing is reported.
class FileWatcher {
public:
    FileWatcher() = default;
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    /// Watches every folder under root, and folders made there later; false with the reason
    /// when the platform cannot watch it.
    [[nodiscard]] bool Open(const std::filesystem::path& root, std::string& error);
    /// The files saved since the last call, relative to the root with '/' between folders, each
    /// once, in the order first seen.
    [[nodiscard]] std::vector<std::string> Poll();

private:
    void Watch(const std::filesystem::path& folder, const std::string& relative);

    [[maybe_unused]] int fd_ = -1; // the inotify descriptor (Linux; other systems watch nothing)
    std::map<int, std::string> folders_; // watch -> folder relative to the root ("" for it)
    std::filesystem::path root_;
};

} // namespace Platform
