#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// Android's channel importance levels, same numbers.
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool showBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    bool bypassDoNotDisturb = false;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon; ///< icon resource names of the build, not file paths
    std::string largeIcon;
    std::chrono::system_clock::time_point fireTime;
};

enum class NotificationStatus {
    Unknown, ///< never sent (or forgotten)
    Scheduled, ///< its fire time has not come yet
    Delivered, ///< its fire time has come
};

/// Local notifications scheduled by the game. Identifiers are positive; 0 is never used, so a
/// stored 0 always reads as unknown.
class NotificationService {
public:
    virtual ~NotificationService() = default;

    /// Adds or replaces the channel with this id.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Schedules a notification on a registered channel and returns its new identifier;
    /// std::nullopt, with a warning, when the channel is not registered.
    [[nodiscard]] virtual std::optional<int> SendNotification(const Notification& notification,
                                                              std::string_view channelId) = 0;
    [[nodiscard]] virtual NotificationStatus GetNotificationStatus(int id) const = 0;
    /// Replaces a still-scheduled notification (content, fire time, channel), keeping its
    /// identifier. False, with a warning, when it is not scheduled or the channel is unknown.
    virtual bool UpdateScheduledNotification(int id, const Notification& notification, std::string_view channelId) = 0;
};

[[nodiscard]] const char* ToString(NotificationStatus status);

} // namespace Platform
