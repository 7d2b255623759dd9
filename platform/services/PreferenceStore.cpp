#include "platform/services/PreferenceStore.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace Platform {
namespace {

// Shortest text that reads back as the same float, so 0.1f is stored as 0.1, not 0.100000001.
std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double FloatAsShortestDouble(float value) {
    return std::strtod(FloatText(value).c_str(), nullptr);
}

std::string PointerTo(const std::string& key) {
    std::string pointer = "/";
    for (char c : key) {
        if (c == '~')
            pointer += "~0";
        else if (c == '/')
            pointer += "~1";
        else
            pointer += c;
    }
    return pointer;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest names the place.
std::string WithoutExceptionTag(const std::string& what) {
    if (!what.empty() && what.front() == '[') {
        std::size_t end = what.find("] ");
        if (end != std::string::npos)
            return what.substr(end + 2);
    }
    return what;
}

} // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& folder) : filePath(folder / kFileName) {
    Load();
}

void PreferenceStore::Load() {
    values.clear();
    std::error_code ec;
    if (!std::filesystem::exists(filePath, ec) && !ec)
        return;

    const std::string file = filePath.string();
    const std::string consequence = "; starting without saved preferences (the file is kept until the next change)";
    std::string error;
    std::optional<std::string> text =
        std::filesystem::is_directory(filePath, ec) ? std::nullopt : ReadWholeFile(filePath, error);
    if (!text) {
        if (error.empty())
            error = "it is a folder, not a file";
        Log::Warning("Preferences: cannot read " + file + " (" + error + ")" + consequence);
        return;
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Warning("Preferences: " + file + " is damaged: " + WithoutExceptionTag(e.what()) + consequence);
        return;
    }
    if (!root.is_object()) {
        Log::Warning("Preferences: " + file + " is damaged: the top level is " + std::string(root.type_name()) +
                     ", expected an object" + consequence);
        return;
    }
    for (auto& [key, entry] : root.items()) {
        std::string problem;
        if (entry.is_number_unsigned()) {
            auto v = entry.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                values[key] = static_cast<int>(v);
            else
                problem = "integer " + entry.dump() + " does not fit in 32 bits";
        } else if (entry.is_number_integer()) {
            auto v = entry.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                values[key] = static_cast<int>(v);
            else
                problem = "integer " + entry.dump() + " does not fit in 32 bits";
        } else if (entry.is_number_float()) {
            double v = entry.get<double>();
            if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max())
                values[key] = static_cast<float>(v);
            else
                problem = "number " + entry.dump() + " is out of the float range";
        } else if (entry.is_string()) {
            values[key] = entry.get<std::string>();
        } else {
            problem = "expected a number or a string, found " + std::string(entry.type_name());
        }
        if (!problem.empty())
            Log::Warning("Preferences: " + file + ": " + PointerTo(key) + ": " + problem + "; the entry is ignored");
    }
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values.find(key);
    if (it == values.end())
        return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end())
        return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values.find(key);
    if (it != values.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second))
            return *v;
    }
    return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Store(key, value, std::to_string(value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Preferences: refusing to store " + FloatText(value) + " under \"" + std::string(key) +
                     "\"; the previous value is kept");
        return;
    }
    Store(key, value, FloatText(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Store(key, std::string(value), std::string(value));
}

void PreferenceStore::Store(std::string_view key, Value value, const std::string& valueText) {
    // A slider sets the same value many times a second; only real changes (or a retry after a
    // failed write) cost a flush to disk.
    bool changed = true;
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else {
        changed = it->second != value;
        it->second = std::move(value);
    }
    if (changed || writeFailing)
        Write();
    const std::string keyText(key);
    auto current = observers; // an observer may look at the store but not change the list
    for (auto& [id, observer] : current)
        observer(keyText, valueText);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end())
        return;
    values.erase(it);
    Write();
}

void PreferenceStore::DeleteAll() {
    values.clear();
    Write();
}

bool PreferenceStore::Save() {
    return Write();
}

bool PreferenceStore::Write() {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            root[key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            root[key] = FloatAsShortestDouble(*f);
        else
            root[key] = std::get<std::string>(value);
    }
    std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!WriteFileAtomic(filePath, text, error)) {
        // One warning per run of failures: an unwritable folder would otherwise flood the log.
        if (!writeFailing)
            Log::Warning("Preferences: cannot save " + filePath.string() + " (" + error +
                         "); changes are kept for this session only");
        writeFailing = true;
        return false;
    }
    writeFailing = false;
    return true;
}

std::uint64_t PreferenceStore::AddWriteObserver(WriteObserver observer) {
    std::uint64_t id = nextObserverId++;
    observers.emplace_back(id, std::move(observer));
    return id;
}

void PreferenceStore::RemoveWriteObserver(std::uint64_t id) {
    std::erase_if(observers, [id](const auto& entry) { return entry.first == id; });
}

} // namespace Platform
