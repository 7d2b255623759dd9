/*
 * Checks the comfort settings through their static accessors against the preference store of a
 * headless world: what is read, what falls back, what is written and what is announced. Each test
 * builds its own HeadlessWorld first, because the store and the device's motion override are
 * reached through it. Reading is tested by writing raw keys, writing by calling the setters and
 * reading the raw keys back, so the key names and stored forms are held fixed too.
 */
#include "game/comfort/ComfortSettings.h"

#include "platform/services/PlatformServices.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Tovanel::ILVO::ComfortSettings;
using Tovanel::ILVO::HandSide;

// What each setting reads from the store: nothing (its default), a value it knows, and a value
// it does not know (the default again, with a warning that names the key).
TEST(ComfortSettings, StoredValuesAreReadAndUnknownOnesFallBackWithAWarning) {
    IlvoTest::HeadlessWorld world;
    auto& prefs = world.Services().Preferences();
    // Pins the device's answer, so the default of reduced motion below does not depend on the
    // machine that runs the test.
    world.Services().Motion().SetOverride(false);
    EXPECT_FALSE(ComfortSettings::ReduceMotion());
    EXPECT_EQ(ComfortSettings::TextScalePercent(), 100);
    EXPECT_FALSE(ComfortSettings::TapToMove());
    EXPECT_EQ(ComfortSettings::Hand(), HandSide::Right);

    prefs.SetInt("ReduceMotion", 1);
    prefs.SetInt("TextScale", 150);
    prefs.SetInt("TapToMove", 1);
    prefs.SetString("HandSide", "Left");
    EXPECT_TRUE(ComfortSettings::ReduceMotion());
    EXPECT_EQ(ComfortSettings::TextScalePercent(), 150);
    EXPECT_FLOAT_EQ(ComfortSettings::TextScale(), 1.5f);
    EXPECT_TRUE(ComfortSettings::TapToMove());
    EXPECT_EQ(ComfortSettings::Hand(), HandSide::Left);

    // Listens before the bad values are stored and read, so a warning from either step is caught.
    IlvoTest::LogCapture log;
    prefs.SetInt("ReduceMotion", 7);
    prefs.SetInt("TextScale", 137);
    prefs.SetInt("TapToMove", -1);
    prefs.SetString("HandSide", "Up");
    // The fallback is the default, not the last good value: 137 reads as 100, neither the earlier
    // 150 nor the nearest offered scale. Only the setter rounds, as 130 does further down.
    EXPECT_FALSE(ComfortSettings::ReduceMotion());
    EXPECT_EQ(ComfortSettings::TextScalePercent(), 100);
    EXPECT_FALSE(ComfortSettings::TapToMove());
    EXPECT_EQ(ComfortSettings::Hand(), HandSide::Right);
    for (const char* key : {"ReduceMotion", "TextScale", "TapToMove", "HandSide"}) {
        EXPECT_TRUE(log.Contains(std::string("Preference ") + key, Platform::LogType::Warning)) << key;
    }
}

// Without a stored choice, reduced motion follows the device; a stored choice wins over it.
TEST(ComfortSettings, ReducedMotionFollowsTheDeviceUntilThePlayerChooses) {
    IlvoTest::HeadlessWorld world;
    world.Services().Motion().SetOverride(true);
    EXPECT_TRUE(ComfortSettings::ReduceMotion());
    ComfortSettings::SetReduceMotion(false);
    EXPECT_FALSE(ComfortSettings::ReduceMotion());
    // The fallback of -1 tells a stored 0 from a missing key. The refusal has to be stored, or the
    // device's wish would win again.
    EXPECT_EQ(world.Services().Preferences().GetInt("ReduceMotion", -1), 0);

    const struct {
        const char* text;
        std::optional<bool> reduce;
    } cases[] = {{"1", true},       {"TRUE", true}, {"yes", true},
                 {"on", true},      {"0", false},   {"false", false},
                 {"No", false},     {"off", false}, {"sometimes", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(Platform::DeviceMotionPreference::FromText(c.text), c.reduce) << c.text;
}

// Every real change is stored and announced once; setting what is already set announces nothing.
TEST(ComfortSettings, ChangesAreStoredAndAnnouncedOnce) {
    IlvoTest::HeadlessWorld world;
    world.Services().Motion().SetOverride(false);
    int announced = 0;
    int key = 0;
    // The address of key identifies the subscriber and is handed to Forget at the end. The event
    // is static and outlives this test, while the handler refers to a local counter.
    ComfortSettings::OnChanged.Add(&key, [&](const void*) { ++announced; });
    ComfortSettings::SetTapToMove(true);
    ComfortSettings::SetTapToMove(true);
    ComfortSettings::SetHand(HandSide::Left);
    ComfortSettings::SetHand(HandSide::Left);
    ComfortSettings::SetTextScalePercent(130); // the nearest offered scale
    // The call before already stored 125, so this one changes nothing. The three announcements are
    // one each for tap, hand and scale.
    ComfortSettings::SetTextScalePercent(125);
    EXPECT_EQ(announced, 3);
    auto& prefs = world.Services().Preferences();
    EXPECT_EQ(prefs.GetInt("TapToMove"), 1);
    EXPECT_EQ(prefs.GetString("HandSide"), "Left");
    EXPECT_EQ(prefs.GetInt("TextScale"), 125);
    EXPECT_EQ(ComfortSettings::NextTextScalePercent(), 150);
    ComfortSettings::SetTextScalePercent(150);
    // The next scale after the largest wraps round to the first: 125 leads to 150, and 150 to 100.
    EXPECT_EQ(ComfortSettings::NextTextScalePercent(), 100);
    ComfortSettings::OnChanged.Forget(&key);
}

} // namespace
