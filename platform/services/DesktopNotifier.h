#pragma once

#include "platform/services/NotificationService.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace Platform {

/// Shows a notification through the desktop's notification service by starting `notify-send`
/// when it is on the search path. The texts go to it as separate arguments (never through a
/// shell), and its output is discarded. Without `notify-send` nothing is shown and nothing fails.
class DesktopNotifier {
public:
    /// Looks for notify-send in a PATH-style list of folders (empty parts are skipped).
    explicit DesktopNotifier(std::string_view searchPath);
    /// Looks in the process's PATH.
    DesktopNotifier();
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    [[nodiscard]] bool IsAvailable() const { return !program_.empty(); }
    /// Starts notify-send for the notification without waiting for it; its process id, or
    /// std::nullopt when none is available or it cannot be started. Earlier runs that have
    /// finished are collected on the way.
    std::optional<pid_t> Show(const Notification& notification);
    /// The argument list Show passes (program name first).
    [[nodiscard]] static std::vector<std::string> BuildArguments(const Notification& notification);

private:
    void CollectFinished();

    std::filesystem::path program_;
    std::vector<pid_t> running_;
};

} // namespace Platform
