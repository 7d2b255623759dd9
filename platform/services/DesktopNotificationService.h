#pragma once

#include "platform/services/FileLock.h"
#include "platform/services/NotificationService.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class DesktopNotifier;

/// The desktop's local notifications: channels and notifications live in
/// `<folder>/notifications.json`, rewritten atomically after every change, so they survive
/// restarts. A damaged file (nesting too deep included) is set aside as
/// `notifications.json.damaged` with a warning and the service starts empty. Another instance of
/// the game may share the folder: every change first reads the file again under a lock
/// (`notifications.json.lock`) and is made to what it holds, so neither instance drops the other's
/// notifications or hands out an identifier twice. Due notifications are shown by
/// DeliverDueNotifications().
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

    struct StoreContent {
        std::vector<NotificationChannel> channels;
        std::vector<Entry> entries;
        int nextId = 1;
    };
    enum class StoreRead { Missing, Loaded, Damaged, Unreadable };

    StoreRead ReadStore(StoreContent& into, std::string& problem) const;
    void SetAsideDamagedStore(const std::string& problem) const;
    void Load();
    /// Takes the lock and makes the file's content this store's; nullopt when the lock cannot be had.
    std::optional<FileLock> Refresh();
    /// Writes under the lock taken by Refresh, or keeps the change in memory without it.
    void Commit(const std::optional<FileLock>& lock);
    void Save();
    /// The identifier for a new notification: nextId, or the lowest free one once nextId can grow no more.
    [[nodiscard]] int NewId() const;
    [[nodiscard]] bool HasChannel(std::string_view id) const;
    [[nodiscard]] const Entry* FindEntry(int id) const;

    std::filesystem::path folder_;
    Clock clock_;
    Presenter presenter_;
    std::unique_ptr<DesktopNotifier> notifier_;
    std::vector<NotificationChannel> channels_;
    std::vector<Entry> entries_;
    int nextId_ = 1;
    /// A change of this store did not reach the file.
    bool unsaved_ = false;
};

} // namespace Platform
