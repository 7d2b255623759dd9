#pragma once

#include "platform/services/NotificationService.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class DesktopNotifier;

/// The desktop's local notifications: channels and notifications live in
/// `<folder>/notifications.json`, rewritten atomically after every change, so they survive
/// restarts. A damaged file is set aside as `notifications.json.damaged` with a warning and the
/// service starts empty. Due notifications are shown by DeliverDueNotifications().
class DesktopNotificationService final : public NotificationService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    /// Shows one due notification; must not call back into the service.
    using Presenter = std::function<void(const Notification&)>;

    /// `clock` defaults to the system clock; `presenter` defaults to the desktop's notification
    /// service (notify-send on PATH, nothing when it is missing).
    explicit DesktopNotificationService(std::filesystem::path folder, Clock clock = {}, Presenter presenter = {});
    ~DesktopNotificationService() override;

    void RegisterChannel(const NotificationChannel& channel) override;
    [[nodiscard]] std::optional<int> SendNotification(const Notification& notification,
                                                      std::string_view channelId) override;
    [[nodiscard]] NotificationStatus GetNotificationStatus(int id) const override;
    bool UpdateScheduledNotification(int id, const Notification& notification, std::string_view channelId) override;

    /// Shows every notification whose fire time has come and that was not shown yet; returns
    /// how many were shown. Meant to be called now and then (at start, once a minute).
    int DeliverDueNotifications();

    [[nodiscard]] const std::vector<NotificationChannel>& GetChannels() const { return channels_; }
    [[nodiscard]] std::filesystem::path GetStorePath() const;

private:
    struct Entry {
        int id = 0;
        std::string channelId;
        Notification notification;
        bool shown = false;
    };

    void Load();
    void Save() const;
    [[nodiscard]] bool HasChannel(std::string_view id) const;
    [[nodiscard]] const Entry* FindEntry(int id) const;

    std::filesystem::path folder_;
    Clock clock_;
    Presenter presenter_;
    std::unique_ptr<DesktopNotifier> notifier_;
    std::vector<NotificationChannel> channels_;
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

} // namespace Platform
