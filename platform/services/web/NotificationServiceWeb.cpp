// A web page cannot show a reminder at a later time without a push server of its own, so the
// return reminder keeps its interface here and stores nothing: nothing is scheduled, and the
// game carries on as it does when a notification could not be sent.
#include "platform/services/DesktopNotificationService.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/Log.h"

namespace Platform {
namespace {
constexpr const char* kStoreFileName = "notifications.json";
}

DesktopNotificationService::DesktopNotificationService(std::filesystem::path folder, Clock clock, Presenter presenter)
    : folder_(std::move(folder)), clock_(std::move(clock)), presenter_(std::move(presenter)) {}

DesktopNotificationService::~DesktopNotificationService() = default;

std::filesystem::path DesktopNotificationService::GetStorePath() const { return folder_ / kStoreFileName; }

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
    for (NotificationChannel& known : channels_) {
        if (known.id == channel.id) {
            known = channel;
            return;
        }
    }
    channels_.push_back(channel);
}

std::optional<int> DesktopNotificationService::SendNotification(const Notification&, std::string_view) {
    static bool told = false;
    if (!told) Log::Info("Return reminder: a web page cannot schedule one; nothing is stored");
    told = true;
    return std::nullopt;
}

NotificationStatus DesktopNotificationService::GetNotificationStatus(int) const { return NotificationStatus::Unknown; }

bool DesktopNotificationService::UpdateScheduledNotification(int, const Notification&, std::string_view) {
    return false;
}

int DesktopNotificationService::DeliverDueNotifications() { return 0; }

} // namespace Platform
