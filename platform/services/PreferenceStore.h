#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Platform {

/// Key-value settings that survive restarts, kept in one JSON object in `preferences.json` of
/// the data folder.
///
/// Types: each key holds an int (32-bit), a float or a string. A getter returns the stored
/// value only when the key holds that type; a missing key or a key of another type gives the
/// default (GetInt on a float key gives the default, GetFloat on an int key too). A setter
/// replaces whatever the key held, type included. Keys are case-sensitive; any text is a key.
///
/// Two instances of the game on one data folder: every write reads the file again under a lock
/// (`preferences.json.lock`) and writes what it holds with this store's changes since its last
/// write on top, so the later change of a key wins and settings changed by the other instance are
/// kept (and read into this store). DeleteAll replaces the file without reading it.
///
/// Durability: every change (a Set to a new value, a Delete) writes the whole file through at
/// once, atomically (written beside, flushed, renamed), so a crash never loses a setting
/// already set and never leaves a half-written file; setting the value a key already holds
/// writes nothing. Save() writes again, for callers that expect it. A write that fails
/// (unwritable folder, full disk) keeps the value in memory, logs one warning per run of
/// failures, and the game goes on.
///
/// Bad files: a file that was read and is not a JSON object (a syntax error, a number beyond the
/// range of a double such as 1e400) is moved aside to `preferences.json.damaged` with a warning
/// naming both files, and the store starts with defaults. A file that cannot be read at all is
/// kept untouched: the store starts with defaults, changes stay in memory, and every write first
/// tries the file again (when it reads, its settings come back beneath this session's changes).
/// A single entry of an unsupported kind (bool, null, array, object, a number out of range) is
/// skipped with a warning and the other entries are kept. Non-finite floats are refused at
/// SetFloat (JSON cannot hold them). Strings are stored as UTF-8; invalid byte sequences are
/// written as U+FFFD.
///
/// Main thread only.
class PreferenceStore {
public:
    static constexpr const char* kFileName = "preferences.json";

    /// Told about every Set, also of an unchanged value: (key, value as text; floats in shortest
    /// round-trip form). Deletions are not reported. Observers must not add or remove observers.
    using WriteObserver = std::function<void(const std::string& key, const std::string& valueText)>;

    /// Loads `folder`/preferences.json (a missing file is an empty store, without a message).
    explicit PreferenceStore(const std::filesystem::path& folder);

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// True when the key holds a value of any type.
    [[nodiscard]] bool HasKey(std::string_view key) const;

    /// Stores and writes through.
    void SetInt(std::string_view key, int value);
    /// Stores and writes through; NaN and infinities are refused with a warning.
    void SetFloat(std::string_view key, float value);
    /// Stores and writes through.
    void SetString(std::string_view key, std::string_view value);

    /// Removes one key (and writes through when it existed).
    void DeleteKey(std::string_view key);
    /// Removes every key and writes the empty store.
    void DeleteAll();
    /// Writes the current values; true when the file now holds them.
    bool Save();

    /// The file behind the store.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return filePath; }

    /// Subscribes a write observer; the returned id removes it again.
    [[nodiscard]] std::uint64_t AddWriteObserver(WriteObserver observer);
    void RemoveWriteObserver(std::uint64_t id);

private:
    using Value = std::variant<int, float, std::string>;
    enum class FileState { Missing, Loaded, Damaged, Unreadable };

    FileState ReadFile(std::map<std::string, Value, std::less<>>& into, std::string& problem) const;
    void SetAsideDamagedFile(const std::string& problem);
    /// Under the lock: the file's settings with this store's changes on top become the values;
    /// false when the file cannot be read and must not be replaced.
    bool JoinFileSettings();
    void Load();
    void Store(std::string_view key, Value value, const std::string& valueText);
    bool Write();

    std::filesystem::path filePath;
    std::map<std::string, Value, std::less<>> values;
    /// Keys set (a value) or deleted (none) since the last successful write.
    std::map<std::string, std::optional<Value>, std::less<>> changes;
    /// A DeleteAll waits to be written: the file is replaced without being read.
    bool replaceWhole = false;
    std::vector<std::pair<std::uint64_t, WriteObserver>> observers;
    std::uint64_t nextObserverId = 1;
    bool writeFailing = false;
    bool holdingUnreadableFile = false;
};

} // namespace Platform
