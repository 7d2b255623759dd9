/*
 * Takes an exclusive flock on a sibling file and hands back an object that owns the open
 * descriptor. Acquire opens that file, retries the lock without blocking until the wait is used
 * up, and wraps the descriptor on success. Moves pass the descriptor on, and the destructor closes
 * it; the lock file itself stays on disk.
 */
#include "platform/services/FileLock.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace Platform {
namespace {

constexpr std::chrono::milliseconds kPollStep{5};

int OpenLockFile(const std::filesystem::path& lockPath) {
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // O_CREAT makes the file but not its folders, so ENOENT leads to one more try after creating
    // them.
    if (fd < 0 && errno == ENOENT && !lockPath.parent_path().empty()) {
        std::error_code ec;
        std::filesystem::create_directories(lockPath.parent_path(), ec);
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    return fd;
}

} // namespace

std::optional<FileLock> FileLock::Acquire(const std::filesystem::path& path, std::string& error,
                                          std::chrono::milliseconds maxWait) {
    std::filesystem::path lockPath = path;
    lockPath += ".lock";
    int fd = OpenLockFile(lockPath);
    if (fd < 0) {
        error = "cannot open the lock file " + lockPath.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::chrono::milliseconds waited{0};
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since later calls may change errno.
        const int lockErrno = errno;
        if (lockErrno == EINTR) continue;
        // With the default 1000 ms and steps of 5 ms, 200 sleeps pass before giving up; a maxWait
        // of zero gives up on a held lock without sleeping.
        if (lockErrno != EWOULDBLOCK || waited >= maxWait) {
            error = lockErrno == EWOULDBLOCK ? lockPath.string() + " is held by another instance of the game"
                                             : "cannot lock " + lockPath.string() + ": " + std::strerror(lockErrno);
            ::close(fd);
            return std::nullopt;
        }
        const timespec step{0, static_cast<long>(std::chrono::nanoseconds(kPollStep).count())};
        ::nanosleep(&step, nullptr);
        waited += kPollStep;
    }
    return FileLock(fd);
}

// -1 marks an object that owns nothing, so its destructor leaves the descriptor to the new owner.
FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    // Closing the last descriptor of the open file releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

} // namespace Platform
