/*
 * Schedules one reminder a day ahead, using two stored preferences: the reminder number, which
 * picks the text, and the identifier, which finds a reminder from an earlier start.
 * RequestNotification reads the number and passes it to SendOnAndroid, which picks a service,
 * registers the channel, then updates or sends and stores the identifier. SetPlatform fills a
 * shared slot that replaces the service and the clock, so it has to be called before the request
 * it should affect.
 */
#include "game/progress/NotificationManager.h"

#include "framework/localization/LocalizationManager.h"

#include "platform/services/DesktopNotificationService.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <memory>

namespace Tovanel::ILVO {
namespace {

constexpr const char* kSmallIcon = "icon_0";
constexpr const char* kLargeIcon = "icon_1";
constexpr std::chrono::hours kRemindAfter{24};

struct PlatformOverride {
    Platform::NotificationService* service = nullptr;
    NotificationManager::Clock clock;
};

// The slot is created on first use and shared by SetPlatform, Now and SendOnAndroid.
PlatformOverride& Override() {
    static PlatformOverride slot;
    return slot;
}

std::chrono::system_clock::time_point Now() {
    const PlatformOverride& o = Override();
    return o.clock ? o.clock() : std::chrono::system_clock::now();
}

std::string Translate(int number) {
    std::string key = std::string(NotificationManager::pushTranslationHandle) + std::to_string(number);
    if (const Framework::LocalizationManager* localization = Framework::LocalizationManager::Current())
        return localization->GetTranslation(key);
    // With no localization manager the key itself, such as PUSH_2, becomes the reminder text.
    Platform::Log::Warning("The reminder text " + key + " is not translated: there is no localization manager");
    return key;
}

} // namespace

void NotificationManager::SetPlatform(Platform::NotificationService* service, Clock clock) {
    Override() = PlatformOverride{service, std::move(clock)};
}

Platform::NotificationChannel NotificationManager::Channel() {
    Platform::NotificationChannel channel;
    channel.id = std::string(kChannelId);
    channel.name = "Default Channel";
    channel.description = "ILVO notification for returning players";
    channel.importance = Platform::NotificationImportance::High;
    return channel; // badge, lights, vibration and do-not-disturb bypass stay off
}

void NotificationManager::RequestNotification() {
    const int number = Platform::Services().Preferences().GetInt(playerPrefsNotNumber, 0);
    SendOnAndroid(std::string(kTitle), number);
}

int NotificationManager::GetPlayerPrefsIdentifier() {
    return Platform::Services().Preferences().GetInt(playerPrefsIdentifier, 0);
}

void NotificationManager::SendOnAndroid(const std::string& notTitle, int notificationNumber) {
    // Owns the desktop service for the length of this call. It is declared outside the branch
    // because the raw pointer below is used until the end of the method.
    std::unique_ptr<Platform::NotificationService> desktop;
    Platform::NotificationService* service = Override().service;
    if (!service) {
        desktop = std::make_unique<Platform::DesktopNotificationService>(Platform::Services().Data().Path());
        service = desktop.get();
    }
    // The channel is registered before anything is sent, since both the update and the send refer
    // to it by kChannelId.
    service->RegisterChannel(Channel());

    Platform::Notification notification;
    notification.title = notTitle;
    notification.smallIcon = kSmallIcon;
    notification.largeIcon = kLargeIcon;
    notification.fireTime = Now() + kRemindAfter;

    // The identifier from an earlier start decides the path: still scheduled means that reminder
    // is changed in place, so no second one is queued beside it.
    int id = GetPlayerPrefsIdentifier();
    if (service->GetNotificationStatus(id) == Platform::NotificationStatus::Scheduled) {
        notification.text = Translate(notificationNumber);
        (void)service->UpdateScheduledNotification(id, notification, kChannelId);
    } else if (notificationNumber < totalPushNotifications) {
        // The text is one past the stored number, and the limit keeps it within the last text:
        // number 3 sends PUSH_4, number 4 sends nothing.
        notification.text = Translate(notificationNumber + 1);
        // If the service returns no identifier, the old one is kept and stored again below.
        if (std::optional<int> sent = service->SendNotification(notification, kChannelId)) id = *sent;
    }
    Platform::Services().Preferences().SetInt(playerPrefsIdentifier, id);
}

} // namespace Tovanel::ILVO
