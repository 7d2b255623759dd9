// Feeds arbitrary bytes to the desktop notification store as its file. Besides not crashing, a
// file it accepts must take a channel and a new reminder, and the file it then writes must load
// again unchanged in what it answers; a file it refuses must be set aside, never overwritten.
#include "platform/services/AtomicFile.h"
#include "platform/services/DesktopNotificationService.h"
#include "platform/services/Log.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        Platform::Log::SetStderrEnabled(false);
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return base / ("ilvo_fuzz_notifications_" + std::to_string(::getpid()));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = Folder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / "notifications.json", std::ios::binary) << bytes;

    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    auto clock = [now] { return now; };
    auto presenter = [](const Platform::Notification&) {};
    Platform::DesktopNotificationService service(folder, clock, presenter);
    const bool refused = std::filesystem::exists(folder / "notifications.json.damaged");
    std::string error;
    if (refused && Platform::ReadWholeFile(folder / "notifications.json.damaged", error) != bytes) std::abort();

    (void)service.DeliverDueNotifications();
    service.RegisterChannel({"channel_id", "Default Channel", "fuzz", Platform::NotificationImportance::High});
    std::optional<int> id =
        service.SendNotification({"ILVO", "text", "icon_0", "icon_1", now + std::chrono::hours(24)}, "channel_id");
    if (!id || *id <= 0) std::abort();
    if (service.GetNotificationStatus(*id) != Platform::NotificationStatus::Scheduled) std::abort();

    Platform::DesktopNotificationService again(folder, clock, presenter);
    if (std::filesystem::exists(folder / "notifications.json.damaged.2") ||
        (!refused && std::filesystem::exists(folder / "notifications.json.damaged")))
        std::abort(); // the store refused its own file
    if (again.GetNotificationStatus(*id) != Platform::NotificationStatus::Scheduled) std::abort();
    if (again.GetChannels().size() != service.GetChannels().size()) std::abort();
    return 0;
}
