/*
 * Runs the notification service on a store in a fresh folder, with the clock and the display
 * replaced by the fixture. Services built by one test share that folder, clock and list of shown
 * titles, so dropping one and building another acts as a restart, and keeping two alive acts as
 * two running instances. A channel must be registered before a notification is sent to it; the
 * status then follows from the clock, and delivering passes due notifications to the display once.
 * DesktopNotifier is tested apart from this, with a script in place of the real command.
 */
#include "platform/services/DesktopNotificationService.h"

#include "ServicesTestFolder.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/DesktopNotifier.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace Platform;
using namespace std::chrono_literals;
using IlvoTest::LogCapture;

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// The id has to match the "channel_id" literals in the tests, because sending to an unregistered
// channel is refused.
const NotificationChannel kChannel{"channel_id", "Default Channel", "For returning players",
                                   NotificationImportance::High};

class DesktopNotificationServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<DesktopNotificationService> MakeService() {
        // The clock lambda reads the member at each call, so assigning to now moves time for
        // services that already exist. Both lambdas hold this, so a service must not outlive the
        // fixture. The parameter hides the member of the same name, hence this->shown.
        return std::make_unique<DesktopNotificationService>(
            folder, [this] { return now; }, [this](const Notification& shown) { this->shown.push_back(shown.title); });
    }
    // The delay counts from now at the moment of the call: the same 24h gives a later fire time
    // once the clock has been moved.
    Notification Reminder(const char* text, std::chrono::hours after) {
        return {"ILVO", text, "icon_0", "icon_1", now + after};
    }

    std::filesystem::path folder = IlvoTest::FreshServicesFolder();
    // A fixed start makes the fire times independent of the real clock.
    TimePoint now = TimePoint(std::chrono::seconds(1'700'000'000));
    std::vector<std::string> shown;
};

} // namespace

TEST_F(DesktopNotificationServiceTest, StatusFollowsTheFireTime) {
    auto service = MakeService();
    service->RegisterChannel(kChannel);
    TimePoint start = now;
    std::optional<int> id = service->SendNotification(Reminder("come back", 24h), "channel_id");
    ASSERT_TRUE(id);
    EXPECT_GT(*id, 0);
    // The fire time itself already counts as delivered, one second earlier does not. Nothing has
    // been handed to the display at this point, so the status depends on time alone.
    const std::pair<std::chrono::seconds, NotificationStatus> timeline[] = {
        {0s, NotificationStatus::Scheduled},
        {24h - 1s, NotificationStatus::Scheduled},
        {24h, NotificationStatus::Delivered},
        {48h, NotificationStatus::Delivered},
    };
    for (const auto& [offset, status] : timeline) {
        now = start + offset;
        EXPECT_EQ(service->GetNotificationStatus(*id), status) << offset.count();
    }
    EXPECT_EQ(service->GetNotificationStatus(0), NotificationStatus::Unknown);
    EXPECT_EQ(service->GetNotificationStatus(*id + 1), NotificationStatus::Unknown);

    // The loop has left the clock at 48h, so the reminder is due.
    EXPECT_EQ(service->DeliverDueNotifications(), 1);
    EXPECT_EQ(service->DeliverDueNotifications(), 0); // shown once only
    EXPECT_EQ(shown, std::vector<std::string>{"ILVO"});
}

TEST_F(DesktopNotificationServiceTest, UpdateKeepsTheIdAndSurvivesARestart) {
    auto service = MakeService();
    service->RegisterChannel(kChannel);
    TimePoint start = now;
    int id = service->SendNotification(Reminder("PUSH_1 text", 24h), "channel_id").value();

    // The update below counts 24h from here, which moves the fire time from 24h to 36h after the
    // start.
    now = start + 12h; // the next start, before the reminder fired
    ASSERT_TRUE(service->UpdateScheduledNotification(id, Reminder("PUSH_0 text", 24h), "channel_id"));
    // Destroyed first, so that the next service can know the reminder only from the store.
    service.reset();

    auto restarted = MakeService();
    now = start + 30h; // past the first fire time, before the moved one
    EXPECT_EQ(restarted->GetNotificationStatus(id), NotificationStatus::Scheduled);
    EXPECT_EQ(restarted->GetChannels().size(), 1u);
    EXPECT_EQ(restarted->GetChannels()[0].importance, NotificationImportance::High);
    EXPECT_EQ(restarted->DeliverDueNotifications(), 0);
    now = start + 36h;
    EXPECT_EQ(restarted->GetNotificationStatus(id), NotificationStatus::Delivered);
    EXPECT_EQ(restarted->SendNotification(Reminder("later", 24h), "channel_id"), id + 1); // ids are never reused

    // Four refusals with one warning each: a reminder already delivered, an id not in the store, a
    // pending reminder moved to an unregistered channel, and a new one sent to such a channel.
    LogCapture log;
    EXPECT_FALSE(restarted->UpdateScheduledNotification(id, Reminder("too late", 24h), "channel_id"));
    EXPECT_FALSE(restarted->UpdateScheduledNotification(999, Reminder("unknown", 24h), "channel_id"));
    EXPECT_FALSE(restarted->UpdateScheduledNotification(id + 1, Reminder("other", 24h), "no_channel"));
    EXPECT_EQ(restarted->SendNotification(Reminder("x", 24h), "no_channel"), std::nullopt);
    EXPECT_EQ(log.Count(LogType::Warning), 4);
}

TEST_F(DesktopNotificationServiceTest, DamagedStoreIsSetAsideAndTheServiceStartsEmpty) {
    // Deep enough to use up the stack of a parser that recursed without a limit; the expected
    // message shows that the depth limit stops it first.
    const std::string millionDeep = R"({"format": 1, "nextId": 2, "channels": )" + std::string(1'000'000, '[') +
                                    std::string(1'000'000, ']') + R"(, "notifications": []})";
    // Each content is paired with the text that the warning must hold, which for a bad field is
    // its path within the document.
    const std::pair<std::string, const char*> cases[] = {
        {millionDeep, "nest deeper than 64 levels"},
        {"{\"format\": 1, \"nextId\": 2, \"chan", "not valid JSON"},
        {"[1, 2]", "(root): an object expected"},
        {R"({"format": 1, "nextId": "two", "channels": [], "notifications": []})", "/nextId: an integer expected"},
        {R"({"format": 1, "nextId": 2, "channels": [], "notifications": [{"id": 1, "channel": "c", "title": "t",
            "text": "x", "smallIcon": "", "largeIcon": "", "shown": false}]})",
         "/notifications/0/fireTimeUnixMs: missing"},
        {R"({"format": 7, "nextId": 2, "channels": [], "notifications": []})", "/format: 7 is out of range"},
    };
    for (const auto& [content, place] : cases) {
        SCOPED_TRACE(place);
        // Clears the store and the set-aside copy of the case before, which could otherwise
        // satisfy the checks of this one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "notifications.json") << content;
        // Must exist before the service, which reads the store and logs the damage while it is
        // being built.
        LogCapture log;
        auto service = MakeService();
        EXPECT_TRUE(log.Contains("notifications.json is damaged", LogType::Warning));
        EXPECT_TRUE(log.Contains(place, LogType::Warning));
        EXPECT_TRUE(service->GetChannels().empty());
        EXPECT_EQ(service->GetNotificationStatus(1), NotificationStatus::Unknown);
        std::string error;
        // The damaged content is kept byte for byte under the new name.
        EXPECT_EQ(ReadWholeFile(folder / "notifications.json.damaged", error), content);

        service->RegisterChannel(kChannel);
        // Numbering starts again at 1, even where the damaged store had a nextId of 2.
        EXPECT_EQ(service->SendNotification(Reminder("fresh", 24h), "channel_id"), 1);
        // A second service reads the file just written, which shows that the store is usable again
        // and not only the state in memory.
        EXPECT_EQ(MakeService()->GetNotificationStatus(1), NotificationStatus::Scheduled);
    }
}

TEST_F(DesktopNotificationServiceTest, FarFutureFireTimesNeverFireAtOnce) {
    // The clock counts nanoseconds in 64 bits: about 9.2e12 ms after 1970 is the last time it holds.
    const std::int64_t latest =
        std::chrono::duration_cast<std::chrono::milliseconds>(TimePoint::max().time_since_epoch()).count();
    // For scale, 2^52 ms is about 4.5e15, far above the limit of 9.2e12. Turned into nanoseconds
    // it would need about 4.5e21, where 64 bits end near 9.2e18.
    const std::pair<std::int64_t, bool> cases[] = {
        {latest, true}, // the last representable millisecond: pending
        {latest + 1, false}, // one past it: refused, not wrapped into the past
        {std::int64_t{1} << 52, false}, // what the store once let through
        {-(std::int64_t{1} << 52), false},
    };
    for (const auto& [fireMs, accepted] : cases) {
        SCOPED_TRACE(fireMs);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "notifications.json")
            << R"({"format": 1, "nextId": 2, "channels": [], "notifications": [{"id": 1, "channel": "channel_id",
                  "title": "ILVO", "text": "x", "smallIcon": "", "largeIcon": "", "shown": false, "fireTimeUnixMs": )"
            << fireMs << "}]}";
        LogCapture log;
        auto service = MakeService();
        EXPECT_EQ(service->GetNotificationStatus(1),
                  accepted ? NotificationStatus::Scheduled : NotificationStatus::Unknown);
        EXPECT_EQ(log.Contains("/notifications/0/fireTimeUnixMs", LogType::Warning), !accepted);
        // Holds for accepted and refused times alike: a value that had wrapped into the past would
        // be due now and be shown here.
        EXPECT_EQ(service->DeliverDueNotifications(), 0);
        EXPECT_TRUE(shown.empty());
    }

    // A reminder scheduled a century ahead reads back the same after a restart.
    std::filesystem::remove_all(folder);
    auto service = MakeService();
    service->RegisterChannel(kChannel);
    // The start of 1.7e9 s plus 100 years of 365 days, 3.15e9 s, gives about 4.85e9 s, well within
    // the 9.2e9 s that the clock can hold.
    const int id = service->SendNotification(Reminder("later", 24h * 365 * 100), "channel_id").value();
    service.reset();
    now += 24h * 365 * 99;
    auto restarted = MakeService();
    EXPECT_EQ(restarted->GetNotificationStatus(id), NotificationStatus::Scheduled);
    EXPECT_EQ(restarted->DeliverDueNotifications(), 0);
}

TEST(DesktopNotifier, PassesTextsAsArgumentsWithoutAShell) {
    auto folder = IlvoTest::FreshServicesFolder();
    auto script = folder / "notify-send";
    std::ofstream(script)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n";
    ::chmod(script.c_str(), 0755);

    // The search list is separated by colons, as in PATH. A folder that does not exist and an
    // empty entry come first and must be passed over.
    DesktopNotifier notifier("/nonexistent-folder::" + folder.string());
    ASSERT_TRUE(notifier.IsAvailable());
    // The title starts like an option and both texts hold shell syntax; they must arrive as plain
    // text, each as one argument.
    Notification notification{"-n $(touch " + (folder / "pwned").string() + ")", "a; rm -rf `id` > x", "", "", {}};
    std::optional<pid_t> pid = notifier.Show(notification);
    ASSERT_TRUE(pid);
    int status = 0;
    // Show returns while the command may still be running, so the test waits for it to end before
    // reading its output.
    ASSERT_EQ(::waitpid(*pid, &status, 0), *pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::string error;
    // The leading "--" ends the options, so a title that begins with a dash is still read as text.
    EXPECT_EQ(ReadWholeFile(folder / "args", error), "--\n" + notification.title + "\n" + notification.text + "\n");
    // This file would appear if a shell had expanded the title.
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));

    DesktopNotifier missing("/nonexistent-folder");
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_EQ(missing.Show(notification), std::nullopt);
}

TEST_F(DesktopNotificationServiceTest, TheLastIdentifierIsGivenOutWithoutOverflowAndTheFileStillLoads) {
    // nextId is the largest 32-bit int, so counting one further would overflow. Id 1 is taken by
    // an old notification already shown, which leaves 2 as the lowest free one.
    std::ofstream(folder / "notifications.json") << R"({"format": 1, "nextId": 2147483647, "channels": [],
        "notifications": [{"id": 1, "channel": "channel_id", "title": "old", "text": "", "smallIcon": "",
        "largeIcon": "", "fireTimeUnixMs": 0, "shown": true}]})";
    LogCapture log;
    std::vector<int> ids;
    // Each round builds a new service, so every id is saved and read back before the next is
    // chosen. From the second round on the channel is already stored, and registering it again
    // does no harm.
    for (int start = 0; start < 3; ++start) {
        auto service = MakeService();
        service->RegisterChannel(kChannel);
        std::optional<int> id = service->SendNotification(Reminder("again", 24h), "channel_id");
        ASSERT_TRUE(id);
        ids.push_back(*id);
    }
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 4})) << "the lowest free identifiers, each once";
    EXPECT_FALSE(log.Contains("damaged"));
    EXPECT_EQ(MakeService()->GetNotificationStatus(4), NotificationStatus::Scheduled);
}

TEST_F(DesktopNotificationServiceTest, TwoInstancesOnOneFolderKeepEachOthersNotifications) {
    // Both are built before anything is stored. If the second relied on what it read at its start,
    // it would refuse the channel, or hand out the first one's id and overwrite its notification.
    auto first = MakeService();
    auto second = MakeService();
    first->RegisterChannel(kChannel);
    std::optional<int> a = first->SendNotification(Reminder("from the first", 24h), "channel_id");
    std::optional<int> b = second->SendNotification(Reminder("from the second", 24h), "channel_id");
    ASSERT_TRUE(a && b) << "the second sees the channel the first registered";
    EXPECT_NE(*a, *b);
    // A third service reads only what ended up in the store, where both reminders must be present.
    auto reloaded = MakeService();
    EXPECT_EQ(reloaded->GetNotificationStatus(*a), NotificationStatus::Scheduled);
    EXPECT_EQ(reloaded->GetNotificationStatus(*b), NotificationStatus::Scheduled);
}
