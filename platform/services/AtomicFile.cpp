/*
 * Replaces and reads whole files, and finds unused names for files set aside. A write goes through
 * temporary file, chunks, flush, close and rename in that order, and the target's name is touched
 * only by the last step. Two process-wide hooks, empty until set, are asked on the way so that
 * tests can make a write or a read fail at a chosen point.
 */
#include "platform/services/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// The function-local static is built on first use, and the returned reference serves both to
// install the hook and to ask it.
std::function<bool(std::size_t)>& FaultHook() {
    static std::function<bool(std::size_t)> hook;
    return hook;
}

std::function<std::string(const std::filesystem::path&)>& ReadFaultHook() {
    static std::function<std::string(const std::filesystem::path&)> hook;
    return hook;
}

constexpr std::size_t kChunkBytes = 4096;

} // namespace

void SetReadFaultForTesting(std::function<std::string(const std::filesystem::path&)> hook) {
    ReadFaultHook() = std::move(hook);
}

void SetAtomicWriteFaultForTesting(std::function<bool(std::size_t)> hook) { FaultHook() = std::move(hook); }

namespace {

// A temporary name of this writer's own beside `path`, so that two instances writing the same file
// at once never share (and truncate) one temporary file. A missing folder (removed while the game
// runs) is created again.
int CreateUniqueTemporary(const std::filesystem::path& path, std::string& tmpName, std::string& error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Built afresh for each attempt because mkostemp replaces the six X characters in place.
        tmpName = path.string() + ".tmp.XXXXXX";
        int fd = ::mkostemp(tmpName.data(), O_CLOEXEC);
        if (fd >= 0) {
            (void)::fchmod(fd, 0644);
            return fd;
        }
        // Saved at once, since the string building and folder creation below may change errno.
        const int openErrno = errno;
        error = "cannot create " + path.string() + ".tmp.*: " + std::strerror(openErrno);
        std::error_code ec;
        // Only a missing folder is worth a second attempt, and only if it could be created here.
        // The error text stays set even when that attempt succeeds, so it has meaning only
        // together with a result of -1.
        if (openErrno != ENOENT || attempt > 0 || path.parent_path().empty() ||
            !std::filesystem::create_directories(path.parent_path(), ec))
            break;
    }
    return -1;
}

} // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    std::string tmpName;
    int fd = CreateUniqueTemporary(path, tmpName, error);
    if (fd < 0) return false;
    const std::filesystem::path tmp = tmpName;
    // Usable only while fd is open: it closes the descriptor itself, so the steps from close
    // onwards clean up on their own.
    auto fail = [&](const std::string& what) {
        error = what;
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    std::size_t written = 0;
    // 10000 bytes go out as 4096, 4096 and 1808 if no write falls short, with the hook asked at 0,
    // 4096 and 8192, then at 10000 after the loop. Empty content skips the loop and still replaces
    // the target with an empty file.
    while (written < bytes.size()) {
        if (FaultHook() && !FaultHook()(written)) return fail("write to " + tmp.string() + " failed (injected fault)");
        std::size_t chunk = std::min(kChunkBytes, bytes.size() - written);
        ssize_t n = ::write(fd, bytes.data() + written, chunk);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything; the same chunk is tried
            // again.
            if (errno == EINTR) continue;
            return fail("write to " + tmp.string() + " failed: " + std::strerror(errno));
        }
        // Advances by what was really written, so a short write continues from the right byte.
        written += static_cast<std::size_t>(n);
    }
    if (FaultHook() && !FaultHook()(written)) return fail("write to " + tmp.string() + " failed (injected fault)");
    // Must come before the rename, or the target's name could refer to data that has not reached
    // the disk.
    if (::fsync(fd) != 0) return fail("flushing " + tmp.string() + " failed: " + std::strerror(errno));
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        error = "closing " + tmp.string() + " failed: " + std::strerror(errno);
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "replacing " + path.string() + " failed: " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::filesystem::path FreeSetAsidePath(const std::filesystem::path& path, std::string_view suffix) {
    constexpr int kMaxSetAsideCopies = 100;
    std::filesystem::path first = path;
    first += std::string(suffix);
    std::error_code ec;
    if (!std::filesystem::exists(first, ec)) return first;
    // Counting starts at 2 because the plain suffix is the first copy: with ".bad", the names run
    // from "x.bad" through "x.bad.2" to "x.bad.100".
    for (int n = 2; n <= kMaxSetAsideCopies; ++n) {
        std::filesystem::path candidate = first;
        candidate += "." + std::to_string(n);
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
    return {};
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error) {
    if (ReadFaultHook()) {
        std::string injected = ReadFaultHook()(path);
        if (!injected.empty()) {
            error = "reading " + path.string() + " failed: " + injected;
            return std::nullopt;
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string data;
    char buffer[kChunkBytes];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // An empty file therefore gives an empty string, not std::nullopt.
    bool bad = std::ferror(f) != 0;
    const int readErrno = errno;
    std::fclose(f);
    if (bad) {
        error = "reading " + path.string() + " failed: " + std::strerror(readErrno);
        return std::nullopt;
    }
    return data;
}

} // namespace Platform
