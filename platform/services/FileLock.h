#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace Platform {

/// An exclusive lock for reading, merging and replacing one file that another running instance
/// of the game may be replacing at the same moment: an advisory lock (flock) on `<path>.lock`
/// beside it, held while the object lives. The system drops the lock of a process that dies, so a
/// crash never leaves the file locked. A missing folder is created again first.
class FileLock {
public:
    /// How long Acquire waits for another holder by default; another instance holds the lock only
    /// for one small write.
    static constexpr std::chrono::milliseconds kDefaultWait{1000};

    /// Takes the lock on `path`, waiting up to `maxWait` while another holder has it; std::nullopt
    /// with `error` when it cannot be had.
    [[nodiscard]] static std::optional<FileLock> Acquire(const std::filesystem::path& path, std::string& error,
                                                         std::chrono::milliseconds maxWait = kDefaultWait);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace Platform
