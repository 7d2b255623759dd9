#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Platform {

/// One parameter value of an analytics event: a string, an int, a float or a bool. The
/// constructors are implicit on purpose, so parameter lists read {{"level", 3}, {"time", 12.5f}};
/// other integer types (long, size_t) are ambiguous and must be cast to int.
class AnalyticsValue {
public:
    using Variant = std::variant<std::string, int, float, bool>;

    AnalyticsValue(std::string text) : value(std::move(text)) {}
    AnalyticsValue(std::string_view text) : value(std::string(text)) {}
    AnalyticsValue(const char* text) : value(std::string(text)) {}
    AnalyticsValue(int number) : value(number) {}
    AnalyticsValue(float number) : value(number) {}
    /// Stored as a float, like the values the game reports (seconds, volumes).
    AnalyticsValue(double number) : value(static_cast<float>(number)) {}
    AnalyticsValue(bool flag) : value(flag) {}

    [[nodiscard]] const Variant& Get() const { return value; }
    /// The value as JSON text (strings quoted, floats in shortest round-trip form).
    [[nodiscard]] std::string ToJson() const;

private:
    Variant value;
};

/// A custom event: its name and its named parameters, in the order given.
struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, AnalyticsValue>> parameters;

    /// The parameters as one JSON object, e.g. {"level":3,"time":12.5}. A repeated name keeps
    /// its first place and its last value.
    [[nodiscard]] std::string ParametersJson() const;
};

/// Records custom events: each becomes one JSON line in `analytics.jsonl` of the data folder,
/// an info line in the log ("Analytics: LevelTime {"level":3,"time":12.5}") and a call of
/// every observer. A file that cannot be written gives one warning; events still reach the log
/// and the observers and the game goes on. The file is capped: once it holds kMaxFileBytes it
/// moves to `analytics.1.jsonl` (replacing the older copy) and a new file starts. Main thread only.
class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1024} * 1024;

    /// Told about every event. Observers must not add or remove observers.
    using Observer = std::function<void(const AnalyticsEvent& event)>;

    /// Appends to `folder`/analytics.jsonl; an empty folder path keeps events to the log only.
    explicit Analytics(const std::filesystem::path& folder);

    /// Records one event. An empty name is refused with a warning.
    void CustomEvent(std::string_view name, std::vector<std::pair<std::string, AnalyticsValue>> parameters = {});

    /// The file behind the sink; empty when events go to the log only.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return filePath; }

    /// The size at which the file is rotated (tests use small sizes).
    void SetMaxFileBytes(std::uintmax_t bytes) { maxFileBytes = bytes; }

    /// Subscribes an observer; the returned id removes it again.
    [[nodiscard]] std::uint64_t AddObserver(Observer observer);
    void RemoveObserver(std::uint64_t id);

private:
    void Append(const std::string& line);

    std::filesystem::path filePath;
    std::vector<std::pair<std::uint64_t, Observer>> observers;
    std::uint64_t nextObserverId = 1;
    bool warnedAboutFile = false;
    std::uintmax_t maxFileBytes = kMaxFileBytes;
};

} // namespace Platform
