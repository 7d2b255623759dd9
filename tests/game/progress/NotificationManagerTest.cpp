/*
 * Checks when the returning-player reminder is scheduled, moved, replaced or withheld across
 * several starts of the game. A start is simulated by building a new desktop service over the same
 * folder and then requesting the notification, so what carries over is the stored file and the two
 * preferences for identifier and number. Time passes by changing one member that both the service
 * and the manager read through their clock callbacks.
 */
#include "game/progress/NotificationManager.h"

#include "platform/services/DesktopNotificationService.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace std::chrono_literals;
using Platform::NotificationStatus;
using Tovanel::ILVO::NotificationManager;

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// The desktop notification store in a fresh data folder, on a clock the test moves. Without a
// game manager there are no translations, so a reminder's text is its key ("PUSH_1").
class NotificationManagerTest : public ::testing::Test {
protected:
    NotificationManagerTest() : world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "dressing") { Restart(); }
    // The manager holds a plain pointer to the service, so it is cleared here, before the members
    // are destroyed.
    ~NotificationManagerTest() override { NotificationManager::SetPlatform(nullptr, {}); }

    // A start of the game: the service reads its store again and the reminder is requested.
    void Start() {
        Restart();
        NotificationManager::RequestNotification();
    }
    void Restart() {
        // The assignment destroys the previous service, so SetPlatform has to follow at once to
        // give the manager the new one. The callback reads the member at each call, which lets a
        // test move the time without a restart.
        service = std::make_unique<Platform::DesktopNotificationService>(
            world.DataDir() / "notifications", [this] { return now; }, [](const Platform::Notification&) {});
        NotificationManager::SetPlatform(service.get(), [this] { return now; });
    }
    [[nodiscard]] int StoredId() { return world.Services().Preferences().GetInt("NotificationIdentifier", -1); }
    void SetNumber(int n) { world.Services().Preferences().SetInt("NotificationNumber", n); }
    IlvoTest::HeadlessWorld world;
    TimePoint now = TimePoint(std::chrono::seconds(1'750'000'000));
    std::unique_ptr<Platform::DesktopNotificationService> service;
};

// A store that was never written yields an empty string, so searches for a key simply find
// nothing.
std::string StoreText(const std::filesystem::path& folder) {
    std::ifstream in(folder / "notifications" / "notifications.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(NotificationManagerTest, FirstStartSendsTheFirstReminderOnTheChannel) {
    Start();
    const int id = StoredId();
    EXPECT_GT(id, 0);
    EXPECT_EQ(service->GetNotificationStatus(id), NotificationStatus::Scheduled);
    ASSERT_EQ(service->GetChannels().size(), 1u);
    const Platform::NotificationChannel& channel = service->GetChannels()[0];
    EXPECT_EQ(channel.id, "channel_id");
    EXPECT_EQ(channel.name, "Default Channel");
    EXPECT_EQ(channel.description, "ILVO notification for returning players");
    EXPECT_EQ(channel.importance, Platform::NotificationImportance::High);
    EXPECT_FALSE(channel.showBadge || channel.enableLights || channel.enableVibration || channel.bypassDoNotDisturb);
    const std::string store = StoreText(world.DataDir());
    // The quotes are part of the search, so that a longer key starting with the same characters
    // does not match.
    EXPECT_NE(store.find("\"PUSH_1\""), std::string::npos);
    EXPECT_NE(store.find("\"icon_0\""), std::string::npos);
    EXPECT_NE(store.find("\"icon_1\""), std::string::npos);
    EXPECT_NE(store.find("\"ILVO\""), std::string::npos);

    now += 24h - 1s; // fires one day after the start
    EXPECT_EQ(service->GetNotificationStatus(id), NotificationStatus::Scheduled);
    now += 1s;
    EXPECT_EQ(service->GetNotificationStatus(id), NotificationStatus::Delivered);
}

TEST_F(NotificationManagerTest, AStartBeforeTheReminderFiredMovesItToOneDayLater) {
    Start();
    const int id = StoredId();
    now += 20h;
    Start();
    EXPECT_EQ(StoredId(), id); // the same reminder, not a second one
    // Rescheduling also rewrites the text: the entry now holds PUSH_0, and the PUSH_1 of the first
    // start is gone.
    const std::string store = StoreText(world.DataDir());
    EXPECT_NE(store.find("\"PUSH_0\""), std::string::npos);
    EXPECT_EQ(store.find("\"PUSH_1\""), std::string::npos);
    now += 24h - 1s; // 44 h after the first start: still pending
    EXPECT_EQ(service->GetNotificationStatus(id), NotificationStatus::Scheduled);
    now += 1s;
    EXPECT_EQ(service->GetNotificationStatus(id), NotificationStatus::Delivered);
}

TEST_F(NotificationManagerTest, AStartAfterTheReminderFiredSendsANewOne) {
    Start();
    const int first = StoredId();
    // 30 hours is past the 24-hour mark, so the first reminder has been delivered and its
    // identifier is not reused. The last check shows that the delivered entry also survives the
    // restart.
    now += 30h;
    Start();
    const int second = StoredId();
    EXPECT_NE(second, first);
    EXPECT_EQ(service->GetNotificationStatus(second), NotificationStatus::Scheduled);
    EXPECT_EQ(service->GetNotificationStatus(first), NotificationStatus::Delivered);
}

TEST_F(NotificationManagerTest, TheReminderNumberDecidesTheTextUntilItReachesTheLimit) {
    struct Case {
        int number;
        const char* sentKey; // nullptr: nothing is sent
    };
    // The key is the stored number plus one, so 3 gives PUSH_4. From 4 on nothing is sent; 9 shows
    // that the limit is a threshold and not a match on one value.
    const Case cases[] = {{1, "PUSH_2"}, {3, "PUSH_4"}, {4, nullptr}, {9, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Without this, a key left by the previous case could satisfy the search. It also makes 77
        // an identifier the store does not know, so a new reminder is due rather than a moved one.
        std::filesystem::remove_all(world.DataDir() / "notifications");
        world.Services().Preferences().SetInt("NotificationIdentifier", 77); // long gone
        SetNumber(c.number);
        Start();
        const std::string store = StoreText(world.DataDir());
        if (c.sentKey) {
            EXPECT_NE(StoredId(), 77);
            EXPECT_EQ(service->GetNotificationStatus(StoredId()), NotificationStatus::Scheduled);
            EXPECT_NE(store.find(std::string("\"") + c.sentKey + "\""), std::string::npos);
        } else {
            EXPECT_EQ(StoredId(), 77); // the old value is written back
            EXPECT_EQ(store.find("PUSH_"), std::string::npos);
        }
    }
}

} // namespace
