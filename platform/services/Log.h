#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

enum class LogType { Info, Warning, Error };

/// The process-wide log: info, warning and error lines go to stderr, to an optional
/// `log.txt` file sink and to every subscribed message listener, in that order.
///
/// A line that comes again unchanged (same type and text) is written to stderr and the file
/// once, followed by "(the line above was repeated N more times)" when another line comes or
/// the log is flushed; listeners still hear every line. The file is flushed at every warning
/// and error and at exit, not after every info line. It is capped: once it would pass
/// kMaxFileBytes it moves to `log.1.txt` (replacing the older copy) and a new file starts.
class Log {
public:
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1024} * 1024;

    /// Receives (message, stack trace, type). Listeners must not add or remove listeners.
    using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogType type, std::string_view message);

    /// Subscribes a message listener; the returned id removes it again.
    [[nodiscard]] static std::uint64_t AddListener(Listener listener);
    static void RemoveListener(std::uint64_t id);

    /// Appends every line to the given file from now on (empty path: no file sink).
    /// Returns false, with a warning, when the file cannot be opened.
    static bool SetFileSink(const std::filesystem::path& path);
    /// Writes a pending repeat count and flushes the file (also done at exit).
    static void Flush();
    /// The size at which the log file is rotated (tests use small sizes).
    static void SetMaxFileBytes(std::uintmax_t bytes);
    /// Turns the stderr echo on or off (tests capture lines and keep the output quiet).
    static void SetStderrEnabled(bool enabled);
    /// Only lines at or above this level reach stderr (all lines still reach listeners).
    static void SetStderrLevel(LogType minimum);

    [[nodiscard]] static const char* TypeName(LogType type);
};

} // namespace Platform
