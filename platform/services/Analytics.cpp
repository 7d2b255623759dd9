/*
 * Sends each custom event to the log, then to a file of JSON lines, then to the observers.
 * CustomEvent builds the parameter object once and uses it for both the log and the file; Append
 * rotates the file when due and writes the line. File errors end inside Append as a warning, so
 * they do not keep the observers from being called.
 */
#include "platform/services/Analytics.h"

#include "platform/services/FileRotation.h"
#include "platform/services/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

using OrderedJson = nlohmann::ordered_json;

// The float's shortest decimal form as a double, so 0.1f reads 0.1 in the file and not 0.100000001.
double FloatAsShortestDouble(float value) {
    char buffer[32];
    // to_chars writes no terminator, so one byte is held back for the '\0' that strtod needs.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

OrderedJson ToJsonValue(const AnalyticsValue::Variant& value) {
    return std::visit(
        [](const auto& v) -> OrderedJson {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>)
                return FloatAsShortestDouble(v); // NaN and infinities become null
            else
                return v;
        },
        value);
}

// Indent -1 keeps the text on one line, which the line-based file depends on. The replace handler
// swaps invalid UTF-8 for the replacement character, where the default handler would throw.
std::string Dump(const OrderedJson& json) { return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); }

std::string UtcTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

OrderedJson ParametersObject(const AnalyticsEvent& event) {
    OrderedJson object = OrderedJson::object();
    // Assigning by name means a repeat overwrites in place: a=1, b=2, a=3 gives {"a":3,"b":2}.
    for (const auto& [name, value] : event.parameters) object[name] = ToJsonValue(value.Get());
    return object;
}

} // namespace

std::string AnalyticsValue::ToJson() const { return Dump(ToJsonValue(value)); }

std::string AnalyticsEvent::ParametersJson() const { return Dump(ParametersObject(*this)); }

// An empty folder must stay empty: joined with the file name it would become a relative path in
// the working directory, and events would be written there.
Analytics::Analytics(const std::filesystem::path& folder) : filePath(folder.empty() ? folder : folder / kFileName) {}

void Analytics::CustomEvent(std::string_view name, std::vector<std::pair<std::string, AnalyticsValue>> parameters) {
    if (name.empty()) {
        Log::Warning("Analytics: an event without a name was dropped");
        return;
    }
    AnalyticsEvent event{std::string(name), std::move(parameters)};
    OrderedJson parametersObject = ParametersObject(event);
    Log::Info("Analytics: " + event.name + " " + Dump(parametersObject));

    if (!filePath.empty()) {
        OrderedJson line = OrderedJson::object();
        line["event"] = event.name;
        line["timestamp"] = UtcTimestamp();
        // The object is moved away here, so the log line has to be dumped before this point.
        line["parameters"] = std::move(parametersObject);
        Append(Dump(line) + "\n");
    }
    // Iterating over a copy keeps the loop valid if the list changes during a call; such a change
    // counts from the next event.
    auto current = observers;
    for (auto& [id, observer] : current) observer(event);
}

void Analytics::Append(const std::string& line) {
    // One write() with O_APPEND per event: a crash leaves at most the last line incomplete.
    std::string error;
    // The file only grows; past its cap it moves to analytics.1.jsonl and a new one starts.
    RotateWhenFull(filePath, maxFileBytes);
    // The file is opened anew for each event, so after a rotation this call creates the fresh
    // file.
    int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
    } else {
        ssize_t written = ::write(fd, line.data(), line.size());
        if (written < 0)
            error = std::strerror(errno);
        else if (static_cast<std::size_t>(written) != line.size())
            error = "short write";
        // A close error is recorded only when nothing failed earlier, so the first cause is the
        // one reported.
        if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
    }
    // The flag is never reset, so later failures stay silent even when their cause differs.
    if (!error.empty() && !warnedAboutFile) {
        warnedAboutFile = true;
        Log::Warning("Analytics: cannot write " + filePath.string() + " (" + error + "); events still reach the log");
    }
}

std::uint64_t Analytics::AddObserver(Observer observer) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer observer.
    std::uint64_t id = nextObserverId++;
    observers.emplace_back(id, std::move(observer));
    return id;
}

void Analytics::RemoveObserver(std::uint64_t id) {
    std::erase_if(observers, [id](const auto& entry) { return entry.first == id; });
}

} // namespace Platform
