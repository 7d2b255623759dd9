/*
 * Loads typed settings from a JSON file into a map, answers the getters from that map, and writes
 * the file again when a setter or deletion changes it. Setters meet in Store, which updates the
 * map, notes the key in `changes` and calls Write. Write takes the file lock, merges the file's
 * present content with `changes` through JoinFileSettings, then replaces the file. Load and the
 * merge share ReadFile, whose four outcomes decide whether the file may be used, moved aside or
 * must be left alone.
 */
#include "platform/services/PreferenceStore.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/FileLock.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerJson.h"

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
    // to_chars writes no terminating zero, so the end of the text comes from `result.ptr`.
    return std::string(buffer, result.ptr);
}

// Goes through the short text because JSON numbers are held as doubles: widening 0.1f directly
// would put 0.10000000149011612 in the file, while parsing "0.1" gives the double that prints as
// 0.1.
double FloatAsShortestDouble(float value) { return std::strtod(FloatText(value).c_str(), nullptr); }

// Builds a JSON Pointer for log messages. '~' and '/' have a meaning there and are escaped, so the
// key "a/b~c" becomes "/a~1b~0c".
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

} // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& folder) : filePath(folder / kFileName) { Load(); }

// Fills `into` only when it returns Loaded; for Damaged and Unreadable, `problem` holds the
// reason. Nothing here changes the store or the file, so callers decide what each outcome means.
PreferenceStore::FileState PreferenceStore::ReadFile(std::map<std::string, Value, std::less<>>& into,
                                                     std::string& problem) const {
    std::error_code ec;
    const bool exists = std::filesystem::exists(filePath, ec);
    // Must come before the `exists` test: on an error `exists` is false too, and an unreachable
    // file taken for a missing one would be overwritten by the next write.
    if (ec) {
        problem = ec.message();
        return FileState::Unreadable;
    }
    if (!exists) return FileState::Missing;
    const std::string file = filePath.string();
    std::string error;
    // A folder of that name skips the read and leaves `error` empty, which is how the message
    // below tells the two cases apart.
    std::optional<std::string> text =
        std::filesystem::is_directory(filePath, ec) ? std::nullopt : ReadWholeFile(filePath, error);
    if (!text) {
        problem = error.empty() ? "it is a folder, not a file" : error;
        return FileState::Unreadable;
    }
    // Syntax errors, numbers beyond the range of a double (1e400) and nesting too deep alike.
    std::optional<nlohmann::json> parsed = ParsePlayerJson(*text, problem);
    if (!parsed) return FileState::Damaged;
    nlohmann::json& root = *parsed;
    if (!root.is_object()) {
        problem = "the top level is " + std::string(root.type_name()) + ", expected an object";
        return FileState::Damaged;
    }
    for (auto& [key, entry] : root.items()) {
        std::string entryProblem;
        // Unsigned has to be tested first, because is_number_integer is also true for unsigned
        // values. Read as int64, 18446744073709551615 would wrap to -1 and pass the range check.
        if (entry.is_number_unsigned()) {
            auto v = entry.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                into[key] = static_cast<int>(v);
            else
                entryProblem = "integer " + entry.dump() + " does not fit in 32 bits";
        } else if (entry.is_number_integer()) {
            auto v = entry.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                into[key] = static_cast<int>(v);
            else
                entryProblem = "integer " + entry.dump() + " does not fit in 32 bits";
        } else if (entry.is_number_float()) {
            double v = entry.get<double>();
            if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max())
                into[key] = static_cast<float>(v);
            else
                entryProblem = "number " + entry.dump() + " is out of the float range";
        } else if (entry.is_string()) {
            into[key] = entry.get<std::string>();
        } else {
            entryProblem = "expected a number or a string, found " + std::string(entry.type_name());
        }
        if (!entryProblem.empty())
            Log::Warning("Preferences: " + file + ": " + PointerTo(key) + ": " + entryProblem +
                         "; the entry is ignored");
    }
    return FileState::Loaded;
}

void PreferenceStore::SetAsideDamagedFile(const std::string& problem) {
    const std::string file = filePath.string();
    const std::filesystem::path aside = FreeSetAsidePath(filePath, ".damaged");
    std::error_code ec;
    if (!aside.empty()) std::filesystem::rename(filePath, aside, ec);
    // Failing to move the file is not fatal: the damaged file stays in place until a later write
    // replaces it.
    if (aside.empty() || ec) {
        Log::Warning("Preferences: " + file + " is damaged: " + problem + "; it could not be moved aside (" +
                     (aside.empty() ? std::string("no free name left") : ec.message()) +
                     ") and is replaced at the next change; starting with default settings");
        return;
    }
    Log::Warning("Preferences: " + file + " is damaged: " + problem + "; moved it to " + aside.string() +
                 " and starting with default settings");
}

void PreferenceStore::Load() {
    values.clear();
    holdingUnreadableFile = false;
    std::string problem;
    switch (ReadFile(values, problem)) {
    case FileState::Missing:
    case FileState::Loaded: return;
    case FileState::Damaged:
        values.clear();
        SetAsideDamagedFile(problem);
        return;
    case FileState::Unreadable:
        values.clear();
        holdingUnreadableFile = true;
        Log::Warning("Preferences: cannot read " + filePath.string() + " (" + problem +
                     "); starting with default settings, and the file is kept as it is until it can be read");
        return;
    }
}

// Runs inside Write while the lock is held. `changes` is left alone here, so if the write that
// follows fails, the next attempt applies the same changes again.
bool PreferenceStore::JoinFileSettings() {
    std::map<std::string, Value, std::less<>> stored;
    std::string problem;
    switch (ReadFile(stored, problem)) {
    // With no usable file there is nothing to merge, and Write puts out the whole of `values`,
    // including settings loaded earlier.
    case FileState::Missing: break;
    case FileState::Damaged: SetAsideDamagedFile(problem); break;
    case FileState::Loaded:
        // What the file holds now (another instance may have changed it), this store's own
        // changes on top: the later change of a key wins.
        for (const auto& [key, change] : changes) {
            // For example, a file with a=1, b=2, c=3 and changes a=5, b deleted gives a=5, c=3.
            if (change)
                stored.insert_or_assign(key, *change);
            else
                stored.erase(key);
        }
        values = std::move(stored);
        break;
    case FileState::Unreadable: return false;
    }
    holdingUnreadableFile = false;
    return true;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // get_if gives null when the key holds another type, which leads to the default instead of an
    // exception.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values.find(key);
    if (it != values.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void PreferenceStore::SetInt(std::string_view key, int value) { Store(key, value, std::to_string(value)); }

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
        // Variants compare by type as well as value, so replacing int 1 with float 1.0 counts as a
        // change.
        changed = it->second != value;
        it->second = std::move(value);
    }
    // `value` has been moved from by now, so the copy is taken from the map. It must be recorded
    // before Write, whose merge rebuilds `values` from the file plus `changes`; an unrecorded
    // value would be lost there.
    if (changed) changes.insert_or_assign(std::string(key), values.find(key)->second);
    if (changed || writeFailing) Write();
    const std::string keyText(key);
    auto current = observers; // an observer may look at the store but not change the list
    for (auto& [id, observer] : current) observer(keyText, valueText);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    // The empty entry marks a deletion. Without it the merge in Write would bring the key back
    // from the file.
    changes.insert_or_assign(std::string(key), std::nullopt);
    Write();
}

void PreferenceStore::DeleteAll() {
    values.clear();
    // Earlier changes no longer matter, since `replaceWhole` makes Write skip the merge and put
    // out `values` as it stands. The flag stays set until a write succeeds, so a failed DeleteAll
    // is still carried out by a later write, along with keys set in between.
    changes.clear();
    replaceWhole = true;
    holdingUnreadableFile = false;
    Write();
}

bool PreferenceStore::Save() { return Write(); }

bool PreferenceStore::Write() {
    std::string error;
    // Held until the function returns, so reading, merging and replacing the file form one step
    // for other instances that take the lock.
    std::optional<FileLock> lock = FileLock::Acquire(filePath, error);
    if (!lock) {
        // `writeFailing` is shared by the three failure exits, so a run that starts with a lock
        // failure and goes on with another kind logs only the first. It also makes Store retry
        // when an unchanged value is set.
        if (!writeFailing)
            Log::Warning("Preferences: cannot save " + filePath.string() + " (" + error +
                         "); changes are kept for this session only");
        writeFailing = true;
        return false;
    }
    if (!replaceWhole && !JoinFileSettings()) {
        if (!writeFailing)
            Log::Warning("Preferences: " + filePath.string() +
                         " still cannot be read; it is not overwritten and changes are kept for this session only");
        holdingUnreadableFile = true;
        writeFailing = true;
        return false;
    }
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        // The type survives through the number's form: int 2 is written as 2 and float 2 as 2.0,
        // which ReadFile takes as an integer and a float.
        if (const int* i = std::get_if<int>(&value))
            root[key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            root[key] = FloatAsShortestDouble(*f);
        else
            root[key] = std::get<std::string>(value);
    }
    // The `replace` handler matters because the default one throws on a string that is not valid
    // UTF-8.
    std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!WriteFileAtomic(filePath, text, error)) {
        // One warning per run of failures: an unwritable folder would otherwise flood the log.
        if (!writeFailing)
            Log::Warning("Preferences: cannot save " + filePath.string() + " (" + error +
                         "); changes are kept for this session only");
        writeFailing = true;
        return false;
    }
    // Reached only once the file has been replaced; clearing `changes` any earlier would drop them
    // from the next merge after a failure.
    writeFailing = false;
    changes.clear();
    replaceWhole = false;
    return true;
}

std::uint64_t PreferenceStore::AddWriteObserver(WriteObserver observer) {
    // Ids count up and are not reused, so removing with an old id cannot hit a later observer.
    std::uint64_t id = nextObserverId++;
    observers.emplace_back(id, std::move(observer));
    return id;
}

void PreferenceStore::RemoveWriteObserver(std::uint64_t id) {
    std::erase_if(observers, [id](const auto& entry) { return entry.first == id; });
}

} // namespace Platform
