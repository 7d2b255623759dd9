/*
 * Sends events through Analytics into a fresh folder and checks the places they come out: a JSON
 * line in analytics.jsonl, an Info log line and a call to each observer. The log capture starts
 * before the first event, and the file is read back and parsed once events have been sent. Further
 * tests cover values that JSON can't hold directly, events without a name, and the move of older
 * lines to analytics.1.jsonl once a size cap is reached.
 */
#include "platform/services/Analytics.h"

#include "ServicesTestFolder.h"
#include "platform/services/AtomicFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <sstream>

using namespace Platform;
using IlvoTest::LogCapture;

namespace {

// Gives one JSON value per line, oldest first. A file that can't be read gives an empty list,
// while a line that is not valid JSON makes parse throw and so fails the test.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::string error;
    std::istringstream in(ReadWholeFile(file, error).value_or(""));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

} // namespace

TEST(Analytics, EventsBecomeJsonLinesLogLinesAndObserverCalls) {
    auto dir = IlvoTest::FreshServicesFolder();
    Analytics analytics(dir);
    std::vector<AnalyticsEvent> seen;
    // The lambda keeps a copy of each event in a local vector. The id returned here is what ends
    // the calls later in the test.
    std::uint64_t id = analytics.AddObserver([&](const AnalyticsEvent& e) { seen.push_back(e); });
    LogCapture log;

    analytics.CustomEvent("LevelTime", {{"level", 3}, {"time", 12.5f}});
    // The quotes inside the scene text must come out escaped. 0.1f widened to double would print
    // as 0.10000000149..., so the expected 0.1 shows that floats are written in their short form.
    analytics.CustomEvent("HelpRequested", {{"scene", "Level \"7\""}, {"first", true}, {"volume", 0.1f}});
    analytics.CustomEvent("Started");

    EXPECT_EQ(log.Messages(LogType::Info),
              (std::vector<std::string>{R"(Analytics: LevelTime {"level":3,"time":12.5})",
                                        R"(Analytics: HelpRequested {"scene":"Level \"7\"","first":true,"volume":0.1})",
                                        R"(Analytics: Started {})"}));

    auto lines = ReadLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "LevelTime");
    EXPECT_EQ(lines[0]["parameters"], nlohmann::json::parse(R"({"level":3,"time":12.5})"));
    // The number must stay an integer in the file: a plain comparison would also accept 3.0.
    EXPECT_TRUE(lines[0]["parameters"]["level"].is_number_integer());
    EXPECT_EQ(lines[1]["parameters"]["scene"], "Level \"7\"");
    EXPECT_EQ(lines[1]["parameters"]["first"], true);
    // An event without parameters still has the key, holding an empty object and not null.
    EXPECT_EQ(lines[2]["parameters"], nlohmann::json::object());
    EXPECT_TRUE(lines[2]["timestamp"].is_string());

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].name, "LevelTime");
    // std::get throws if the value is held as another type, so this also checks that the observer
    // sees an int.
    EXPECT_EQ(std::get<int>(seen[0].parameters[0].second.Get()), 3);
    EXPECT_EQ(seen[1].ParametersJson(), R"({"scene":"Level \"7\"","first":true,"volume":0.1})");

    analytics.RemoveObserver(id);
    // With the observer gone, seen stays at three, while the file still gains its fourth line.
    analytics.CustomEvent("UnlockLevel", {{"level", 4}});
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl").size(), 4u) << "events are appended";
}

TEST(Analytics, OddValuesStillGiveValidJson) {
    auto dir = IlvoTest::FreshServicesFolder();
    Analytics analytics(dir);
    LogCapture log;
    // 0xC3 opens a two-byte UTF-8 sequence, but "(" can't continue it. The stray byte becomes
    // U+FFFD (EF BF BD) and the bracket survives. NaN has no JSON form and becomes null. The text
    // with a zero byte needs its length of 3 given, or it would end after "a".
    analytics.CustomEvent("Odd", {{"bad utf8", "\xC3("},
                                  {"nan", std::numeric_limits<float>::quiet_NaN()},
                                  {"line\nbreak", std::string("a\0b", 3)},
                                  {"dup", 1},
                                  {"dup", 2}});
    analytics.CustomEvent("", {{"x", 1}});
    auto lines = ReadLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u) << "an event without a name is dropped";
    const auto& p = lines[0]["parameters"];
    EXPECT_EQ(p["bad utf8"], "\xEF\xBF\xBD(");
    EXPECT_TRUE(p["nan"].is_null());
    EXPECT_EQ(p["line\nbreak"], std::string("a\0b", 3));
    // Of two parameters with the same name, the later one is what a reader of the line gets.
    EXPECT_EQ(p["dup"], 2);
    EXPECT_TRUE(log.Contains("Analytics: an event without a name was dropped", LogType::Warning));
}

TEST(Analytics, TheFileIsRotatedAtItsCap) {
    auto dir = IlvoTest::FreshServicesFolder();
    Analytics analytics(dir);
    analytics.SetMaxFileBytes(300);
    LogCapture log;
    for (int i = 0; i < 40; ++i) analytics.CustomEvent("LevelTime", {{"level", i}});
    // The cap is not exact: a file may pass 300 bytes by part of a line, so the bound leaves 120
    // bytes of room for one event.
    EXPECT_LT(std::filesystem::file_size(dir / "analytics.jsonl"), 300u + 120u);
    EXPECT_LT(std::filesystem::file_size(dir / "analytics.1.jsonl"), 300u + 120u);
    auto lines = ReadLines(dir / "analytics.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["parameters"]["level"], 39) << "the newest event is in the current file";
    // Rotation keeps the earlier lines in a second file, and it is normal running, so no warning
    // is logged for it.
    EXPECT_FALSE(ReadLines(dir / "analytics.1.jsonl").empty());
    EXPECT_EQ(log.Count(LogType::Warning), 0);
}
