/*
 * Turns inotify events into a list of relative paths. Open sets watches on the root and the
 * folders below it, and Watch records which folder a watch number stands for. Poll drains the
 * descriptor, rebuilds paths from that map and adds watches as folders appear. Outside Linux, Open
 * fails and Poll returns an empty list.
 */
#include "platform/services/FileWatcher.h"

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace Platform {

#if defined(__linux__)

FileWatcher::~FileWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileWatcher::Open(const std::filesystem::path& root, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        error = root.string() + " is not a folder";
        return false;
    }
    // Non-blocking, so the read loop in Poll ends with EAGAIN instead of stalling the frame.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("inotify: ") + std::strerror(errno);
        return false;
    }
    root_ = root;
    Watch(root, "");
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory()) Watch(it->path(), std::filesystem::relative(it->path(), root).generic_string());
    }
    return true;
}

void FileWatcher::Watch(const std::filesystem::path& folder, const std::string& relative) {
    // IN_CREATE serves to notice new folders; Poll drops it for files, which count only once
    // closed or moved in.
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    if (wd >= 0) folders_[wd] = relative;
}

std::vector<std::string> FileWatcher::Poll() {
    std::vector<std::string> saved;
    if (fd_ < 0) return saved;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break; // EAGAIN: nothing more this frame
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length, as e->len counts the name with its padding; the offset moves
            // on before any continue, so a skipped event cannot stall the loop.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            auto folder = folders_.find(e->wd);
            if (folder == folders_.end() || e->len == 0) continue;
            const std::string name = e->name;
            // Folder "a/b" and name "c.txt" give "a/b/c.txt"; in the root, whose entry is empty,
            // the result is just "c.txt" with no leading slash.
            const std::string relative = folder->second.empty() ? name : folder->second + "/" + name;
            if ((e->mask & IN_ISDIR) != 0) {
                if ((e->mask & (IN_CREATE | IN_MOVED_TO)) != 0) Watch(root_ / relative, relative);
                continue;
            }
            // A new file is reported once it has been written and closed.
            if ((e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) == 0) continue;
            if (std::find(saved.begin(), saved.end(), relative) == saved.end()) saved.push_back(relative);
        }
    }
    return saved;
}

#else

FileWatcher::~FileWatcher() = default;

bool FileWatcher::Open(const std::filesystem::path&, std::string& error) {
    error = "watching files needs inotify (Linux)";
    return false;
}

void FileWatcher::Watch(const std::filesystem::path&, const std::string&) {}

std::vector<std::string> FileWatcher::Poll() { return {}; }

#endif

} // namespace Platform
