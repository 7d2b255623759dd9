#pragma once

#include "platform/services/NotificationService.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace Tovanel::ILVO {

/// The daily return reminder. Every start of the game registers the notification channel and
/// either moves the reminder still pending from an earlier start to one day from now, or sends
/// a new one while fewer than totalPushNotifications reminder texts have been used. The text is
/// the translation of "PUSH_" + a number, so it follows the player's language. The game manager
/// calls RequestNotification once, last in its start-up. On the desktop the reminders are kept
/// by the desktop notification service in the data folder.
class NotificationManager final {
public:
    /// Preference key (integer) of the identifier of the scheduled reminder.
    static constexpr std::string_view playerPrefsIdentifier = "NotificationIdentifier";
    /// Preference key (integer) of the reminder number; read, never written here.
    static constexpr std::string_view playerPrefsNotNumber = "NotificationNumber";
    /// Prefix of the translation keys of the reminder texts.
    static constexpr std::string_view pushTranslationHandle = "PUSH_";
    /// The reminder's identifier on platforms that name notifications; unused on the others.
    static constexpr std::string_view iosIdentifier = "RetentionPush";
    /// Number of reminder texts; a new reminder is only sent while the number is below it.
    static constexpr int totalPushNotifications = 4;

    static constexpr std::string_view kChannelId = "channel_id";
    static constexpr std::string_view kTitle = "ILVO";

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    NotificationManager() = delete;

    /// Sends or moves the reminder with the stored reminder number (0 when absent).
    static void RequestNotification();
    /// Registers the channel, then moves the pending reminder or sends a new one, and stores
    /// the identifier of the pending reminder.
    static void SendOnAndroid(const std::string& notTitle, int notificationNumber);
    /// The stored identifier of the pending reminder (0 when absent).
    [[nodiscard]] static int GetPlayerPrefsIdentifier();

    /// Replaces the notification service and the clock (tests); null and empty restore the
    /// desktop service of the data folder and the system clock. The service must outlive its use.
    static void SetPlatform(Platform::NotificationService* service, Clock clock);

    /// The channel reminders are sent on.
    [[nodiscard]] static Platform::NotificationChannel Channel();
};

} // namespace Tovanel::ILVO
