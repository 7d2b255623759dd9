/*
 * Keeps notification channels and scheduled notifications in memory, mirrors them to a JSON file,
 * and hands the due ones to a presenter. Each changing method follows the same path: Refresh takes
 * the file lock and reloads the file into the members, the method edits them, and Commit writes
 * them back while the lock is still held. When the lock or the write fails, `unsaved_` stays set
 * and the next successful Refresh merges the in-memory state over the file's. Reading is all or
 * nothing: one bad field makes the whole store count as damaged. Status queries use only the
 * members and the clock.
 */
#include "platform/services/DesktopNotificationService.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <system_error>

namespace Platform {
namespace {

using Json = nlohmann::json;
using TimePoint = std::chrono::system_clock::time_point;

constexpr const char* kStoreFileName = "notifications.json";
// Passed as both the lower and the upper bound when "format" is read, so any other number is
// recorded as an error and the file is treated as damaged.
constexpr int kStoreFormat = 1;

// Fire times are stored as whole milliseconds since 1970. The clock counts in a finer unit
// (nanoseconds here), so only the milliseconds it can hold are valid in the store: beyond about
// the year 2262 a conversion would overflow and wrap into the past, firing at once.
using Milliseconds = std::chrono::milliseconds;
// With a nanosecond clock the maximum is 9223372036854775807 ns, which gives 9223372036854 ms. One
// millisecond more would be 9223372036855000000 ns, past what the clock can hold.
constexpr std::int64_t kLatestFireTimeMs =
    std::chrono::duration_cast<Milliseconds>(TimePoint::max().time_since_epoch()).count();
// The cast truncates toward zero, so this bound is rounded up rather than down and still converts
// back without overflow.
constexpr std::int64_t kEarliestFireTimeMs =
    std::chrono::duration_cast<Milliseconds>(TimePoint::min().time_since_epoch()).count();

// Truncates toward zero: 1234999999 ns becomes 1234 ms, so a time after 1970 can move earlier by
// less than a millisecond.
std::int64_t ToUnixMilliseconds(TimePoint time) {
    return std::chrono::duration_cast<Milliseconds>(time.time_since_epoch()).count();
}

// Only for values inside [kEarliestFireTimeMs, kLatestFireTimeMs].
TimePoint FromUnixMilliseconds(std::int64_t milliseconds) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(Milliseconds(milliseconds)));
}

// A time point in the store's unit, so that what is kept in memory is what a restart reads back.
TimePoint InStoreUnit(TimePoint time) { return FromUnixMilliseconds(ToUnixMilliseconds(time)); }

// Reads the fields of one JSON object, collecting every problem with its JSON pointer.
class FieldReader {
public:
    // Keeps references to `object` and `errors`, so both must outlive the reader. A failed read
    // does not stop the caller: it gets a harmless default and goes on, which lets one pass gather
    // all the problems.
    FieldReader(const Json& object, std::string pointer, std::vector<std::string>& errors)
        : object_(object), pointer_(std::move(pointer)), errors_(errors) {}

    // An empty string on failure looks like a stored empty string; only the entry added to
    // `errors` tells them apart.
    std::string String(const char* key) {
        const Json* value = Find(key, "a string", &Json::is_string);
        return value ? value->get<std::string>() : std::string();
    }
    bool Bool(const char* key) {
        const Json* value = Find(key, "true or false", &Json::is_boolean);
        return value && value->get<bool>();
    }
    // Both bounds are inclusive, and `minimum` is returned on failure so that the caller's cast to
    // int, enum or time point stays in range. For example, an importance of 7 in channel 0 adds
    // "/channels/0/importance: 7 is out of range 0..4" and returns 0.
    std::int64_t Integer(const char* key, std::int64_t minimum, std::int64_t maximum) {
        const Json* value = Find(key, "an integer", &Json::is_number_integer);
        if (!value) return minimum;
        std::int64_t number = value->get<std::int64_t>();
        if (number < minimum || number > maximum) {
            errors_.push_back(pointer_ + "/" + key + ": " + std::to_string(number) + " is out of range " +
                              std::to_string(minimum) + ".." + std::to_string(maximum));
            return minimum;
        }
        return number;
    }

private:
    // `is` is the Json type test to apply. The returned pointer leads into `object_`, so it is
    // valid only as long as the parsed document. A key that is present with a null value is
    // reported as a wrong type, not as missing.
    const Json* Find(const char* key, const char* expected, bool (Json::*is)() const noexcept) {
        auto found = object_.find(key);
        if (found == object_.end()) {
            errors_.push_back(pointer_ + "/" + key + ": missing (" + expected + " expected)");
            return nullptr;
        }
        if (!((*found).*is)()) {
            errors_.push_back(pointer_ + "/" + key + ": " + expected + " expected, got " + found->type_name());
            return nullptr;
        }
        return &*found;
    }

    const Json& object_;
    // The prefix for error messages: "/channels/2" with key "name" gives "/channels/2/name", and
    // the empty prefix of the root gives "/format".
    std::string pointer_;
    std::vector<std::string>& errors_;
};

} // namespace

// The default presenter captures `this`, so the object must keep its address. The unique_ptr
// member rules out copying, and the declared destructor suppresses the implicit move.
DesktopNotificationService::DesktopNotificationService(std::filesystem::path folder, Clock clock, Presenter presenter)
    : folder_(std::move(folder)), clock_(std::move(clock)), presenter_(std::move(presenter)) {
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
    if (!presenter_) {
        notifier_ = std::make_unique<DesktopNotifier>();
        presenter_ = [this](const Notification& notification) { (void)notifier_->Show(notification); };
    }
    Load();
}

// Defined here because the header only forward-declares DesktopNotifier, and unique_ptr needs the
// complete type to delete it.
DesktopNotificationService::~DesktopNotificationService() = default;

std::filesystem::path DesktopNotificationService::GetStorePath() const { return folder_ / kStoreFileName; }

// `into` can be partly filled when the result is Damaged, so callers may use it only after Loaded.
DesktopNotificationService::StoreRead DesktopNotificationService::ReadStore(StoreContent& into,
                                                                            std::string& problem) const {
    std::filesystem::path path = GetStorePath();
    std::error_code ec;
    // exists() also returns false when the check itself fails, and only `ec` tells the two apart.
    // Load passes over a missing file silently but warns about an unreadable one.
    if (!std::filesystem::exists(path, ec)) return ec ? StoreRead::Unreadable : StoreRead::Missing;
    std::optional<std::string> text = ReadWholeFile(path, problem);
    if (!text) return StoreRead::Unreadable;
    std::vector<std::string> errors;
    std::string parseError;
    std::optional<Json> parsed = ParsePlayerJson(*text, parseError);
    if (!parsed) {
        errors.push_back("not valid JSON: " + parseError);
    } else if (!parsed->is_object()) {
        errors.push_back("(root): an object expected, got " + std::string(parsed->type_name()));
    } else {
        const Json& root = *parsed;
        FieldReader top(root, "", errors);
        // This block must run before the notifications are read, because each entry's id is
        // checked against `into.nextId`.
        if (top.Integer("format", kStoreFormat, kStoreFormat) == kStoreFormat) {
            into.nextId = static_cast<int>(top.Integer("nextId", 1, std::numeric_limits<int>::max()));
        }
        // Looked at in place: a copy of a hostile value would recurse as deep as it nests.
        auto channelList = root.find("channels");
        auto entryList = root.find("notifications");
        // The end test has to come first, as an end iterator must not be dereferenced. The loops
        // below repeat these flags in their conditions for the same reason.
        const bool channelsOk = channelList != root.end() && channelList->is_array();
        const bool entriesOk = entryList != root.end() && entryList->is_array();
        if (!channelsOk) errors.push_back("/channels: an array expected");
        if (!entriesOk) errors.push_back("/notifications: an array expected");
        for (std::size_t i = 0; channelsOk && i < channelList->size(); ++i) {
            const Json& item = (*channelList)[i];
            std::string pointer = "/channels/" + std::to_string(i);
            if (!item.is_object()) {
                errors.push_back(pointer + ": an object expected");
                continue;
            }
            FieldReader field(item, pointer, errors);
            NotificationChannel channel;
            channel.id = field.String("id");
            channel.name = field.String("name");
            channel.description = field.String("description");
            // Save writes the enum's number as it is, so a value outside 0..4 would make the file
            // read as damaged next time. Widen this range together with the enum.
            channel.importance = static_cast<NotificationImportance>(field.Integer("importance", 0, 4));
            channel.showBadge = field.Bool("showBadge");
            channel.enableLights = field.Bool("enableLights");
            channel.enableVibration = field.Bool("enableVibration");
            channel.bypassDoNotDisturb = field.Bool("bypassDoNotDisturb");
            into.channels.push_back(std::move(channel));
        }
        for (std::size_t i = 0; entriesOk && i < entryList->size(); ++i) {
            const Json& item = (*entryList)[i];
            std::string pointer = "/notifications/" + std::to_string(i);
            if (!item.is_object()) {
                errors.push_back(pointer + ": an object expected");
                continue;
            }
            FieldReader field(item, pointer, errors);
            Entry entry;
            entry.id = static_cast<int>(field.Integer("id", 1, std::numeric_limits<int>::max()));
            entry.channelId = field.String("channel");
            entry.notification.title = field.String("title");
            entry.notification.text = field.String("text");
            entry.notification.smallIcon = field.String("smallIcon");
            entry.notification.largeIcon = field.String("largeIcon");
            // The range check comes before the conversion, and its fallback is itself a
            // convertible time, so the multiplication to the clock's unit cannot overflow.
            entry.notification.fireTime =
                FromUnixMilliseconds(field.Integer("fireTimeUnixMs", kEarliestFireTimeMs, kLatestFireTimeMs));
            entry.shown = field.Bool("shown");
            // With nextId 5, a stored id of 5 is an error: the next notification sent would be
            // given 5 as well.
            if (entry.id >= into.nextId)
                errors.push_back(pointer + "/id: " + std::to_string(entry.id) + " is not below nextId");
            into.entries.push_back(std::move(entry));
        }
    }
    if (errors.empty()) return StoreRead::Loaded;
    for (const std::string& item : errors) problem += (problem.empty() ? "" : "; ") + item;
    return StoreRead::Damaged;
}

// Renaming keeps the damaged content for inspection and frees the store's name for the next save.
// An empty `aside` means no free name was found; `ec` is set when the rename failed.
void DesktopNotificationService::SetAsideDamagedStore(const std::string& problem) const {
    const std::filesystem::path path = GetStorePath();
    const std::filesystem::path aside = FreeSetAsidePath(path, ".damaged");
    std::error_code ec;
    if (!aside.empty()) std::filesystem::rename(path, aside, ec);
    Log::Warning("notification store " + path.string() + " is damaged (" + problem +
                 "); starting without stored notifications, " +
                 (aside.empty() || ec ? "and the file could not be set aside: " +
                                            (aside.empty() ? std::string("no free name left") : ec.message())
                                      : "the damaged file is kept as " + aside.string()));
}

// Runs from the constructor without the lock, since it has no changes to merge and each later
// change reads the file again. Unless the result is Loaded, the members keep their initial values:
// empty lists and nextId 1.
void DesktopNotificationService::Load() {
    StoreContent content;
    std::string problem;
    switch (ReadStore(content, problem)) {
    case StoreRead::Missing: return;
    case StoreRead::Unreadable:
        Log::Warning("notification store: " + problem + "; starting without stored notifications");
        return;
    case StoreRead::Damaged: SetAsideDamagedStore(problem); return;
    case StoreRead::Loaded:
        channels_ = std::move(content.channels);
        entries_ = std::move(content.entries);
        nextId_ = content.nextId;
        return;
    }
}

// The caller must hold the returned lock until Commit is done, so that reading, changing and
// writing form one step for other instances that take the lock. Without a lock the members are
// left as they were.
std::optional<FileLock> DesktopNotificationService::Refresh() {
    std::string error;
    std::optional<FileLock> lock = FileLock::Acquire(GetStorePath(), error);
    if (!lock) {
        Log::Warning("notification store: " + error + "; the change is kept for this session only");
        return lock;
    }
    StoreContent stored;
    std::string problem;
    // If nothing usable can be read, the members stay as they are, and the caller's Commit then
    // writes them out as the new file.
    switch (ReadStore(stored, problem)) {
    case StoreRead::Missing:
    case StoreRead::Unreadable: return lock;
    case StoreRead::Damaged: SetAsideDamagedStore(problem); return lock;
    case StoreRead::Loaded: break;
    }
    // Example: the file holds ids 1 and 2 with nextId 3, memory holds a changed 2 and a new 3 with
    // nextId 4. The result is 1 from the file, 2 and 3 from memory, and nextId 4. The flag is not
    // cleared here, only by a successful Save, so a caller that returns early loses nothing; the
    // merge is simply repeated next time.
    if (unsaved_) {
        // This store's changes that never reached the file go over what it holds now.
        for (NotificationChannel& channel : channels_) {
            // Removing the file's version first keeps each merged channel id from appearing twice.
            std::erase_if(stored.channels, [&](const NotificationChannel& known) { return known.id == channel.id; });
            stored.channels.push_back(std::move(channel));
        }
        for (Entry& entry : entries_) {
            std::erase_if(stored.entries, [&](const Entry& known) { return known.id == entry.id; });
            stored.entries.push_back(std::move(entry));
        }
        // Takes the larger value so that entries merged from either side stay below nextId, which
        // ReadStore insists on.
        stored.nextId = std::max(stored.nextId, nextId_);
    }
    // Replaces the vectors' contents, so a pointer or iterator to an element obtained before
    // Refresh is no longer valid. Callers therefore search only after it.
    channels_ = std::move(stored.channels);
    entries_ = std::move(stored.entries);
    nextId_ = stored.nextId;
    return lock;
}

// Does not reserve the number: SendNotification advances `nextId_` and adds the entry. The largest
// int is not handed out through the first return, since no nextId could lie above it.
int DesktopNotificationService::NewId() const {
    if (nextId_ < std::numeric_limits<int>::max()) return nextId_;
    // Every number up to the largest was given out once (or a file said so): the lowest free one
    // serves, and stays below nextId as the store requires.
    int id = 1;
    while (FindEntry(id)) ++id;
    return id;
}

void DesktopNotificationService::Save() {
    Json channels = Json::array();
    for (const NotificationChannel& channel : channels_) {
        channels.push_back({{"id", channel.id},
                            {"name", channel.name},
                            {"description", channel.description},
                            {"importance", static_cast<int>(channel.importance)},
                            {"showBadge", channel.showBadge},
                            {"enableLights", channel.enableLights},
                            {"enableVibration", channel.enableVibration},
                            {"bypassDoNotDisturb", channel.bypassDoNotDisturb}});
    }
    Json entries = Json::array();
    for (const Entry& entry : entries_) {
        entries.push_back({{"id", entry.id},
                           {"channel", entry.channelId},
                           {"title", entry.notification.title},
                           {"text", entry.notification.text},
                           {"smallIcon", entry.notification.smallIcon},
                           {"largeIcon", entry.notification.largeIcon},
                           {"fireTimeUnixMs", ToUnixMilliseconds(entry.notification.fireTime)},
                           {"shown", entry.shown}});
    }
    Json root = {{"format", kStoreFormat}, {"nextId", nextId_}, {"channels", channels}, {"notifications", entries}};
    std::string error;
    // Success also clears the flag left by earlier failures, because the whole state is written
    // each time.
    unsaved_ = !WriteFileAtomic(GetStorePath(), root.dump(2), error);
    if (unsaved_) Log::Warning("notification store: cannot save: " + error);
}

bool DesktopNotificationService::HasChannel(std::string_view id) const {
    return std::any_of(channels_.begin(), channels_.end(),
                       [&](const NotificationChannel& channel) { return channel.id == id; });
}

// The pointer leads into `entries_` and is valid only until that vector is changed; nullptr when
// no entry has the id.
const DesktopNotificationService::Entry* DesktopNotificationService::FindEntry(int id) const {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.id == id; });
    return found == entries_.end() ? nullptr : &*found;
}

// Without the lock the file must not be written, since that could overwrite what another instance
// has just saved.
void DesktopNotificationService::Commit(const std::optional<FileLock>& lock) {
    if (lock)
        Save();
    else
        unsaved_ = true;
}

// Registering a known id replaces that channel in place. Notifications refer to channels by id, so
// the existing ones pick up the new settings.
void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
    const std::optional<FileLock> lock = Refresh();
    auto found = std::find_if(channels_.begin(), channels_.end(),
                              [&](const NotificationChannel& known) { return known.id == channel.id; });
    if (found != channels_.end()) {
        *found = channel;
    } else {
        channels_.push_back(channel);
    }
    Commit(lock);
}

std::optional<int> DesktopNotificationService::SendNotification(const Notification& notification,
                                                                std::string_view channelId) {
    const std::optional<FileLock> lock = Refresh();
    // Checked after Refresh, so a channel that another instance saved counts too. A refusal uses
    // up no id and writes nothing.
    if (!HasChannel(channelId)) {
        Log::Warning("notification '" + notification.title + "' not sent: channel '" + std::string(channelId) +
                     "' is not registered");
        return std::nullopt;
    }
    const int id = NewId();
    // Sending with nextId 7 gives id 7 and leaves nextId at 8. A reused lower id leaves `nextId_`
    // at its maximum, where an increment would overflow.
    if (id == nextId_) ++nextId_;
    entries_.push_back({id, std::string(channelId), notification, false});
    entries_.back().notification.fireTime = InStoreUnit(notification.fireTime);
    Commit(lock);
    return id;
}

// Goes by the clock and not by the `shown` flag: Delivered means the fire time has come, even if
// DeliverDueNotifications has not run yet. A fire time exactly equal to now counts as Delivered.
NotificationStatus DesktopNotificationService::GetNotificationStatus(int id) const {
    const Entry* entry = FindEntry(id);
    if (!entry) return NotificationStatus::Unknown;
    return clock_() < entry->notification.fireTime ? NotificationStatus::Scheduled : NotificationStatus::Delivered;
}

bool DesktopNotificationService::UpdateScheduledNotification(int id, const Notification& notification,
                                                             std::string_view channelId) {
    const std::optional<FileLock> lock = Refresh();
    // Refuses both an unknown id and one whose fire time has come, so a due notification cannot be
    // rescheduled.
    if (GetNotificationStatus(id) != NotificationStatus::Scheduled) {
        Log::Warning("notification " + std::to_string(id) + " not updated: it is not scheduled");
        return false;
    }
    if (!HasChannel(channelId)) {
        Log::Warning("notification " + std::to_string(id) + " not updated: channel '" + std::string(channelId) +
                     "' is not registered");
        return false;
    }
    // The search cannot fail, because a Scheduled status means the entry exists. It is repeated
    // because FindEntry returns a pointer to const.
    Entry& entry = *std::find_if(entries_.begin(), entries_.end(), [&](const Entry& item) { return item.id == id; });
    entry.channelId = std::string(channelId);
    entry.notification = notification;
    entry.notification.fireTime = InStoreUnit(notification.fireTime);
    // An entry already shown can be Scheduled again if the clock was set back; without this reset
    // it would not be shown at its new time.
    entry.shown = false;
    Commit(lock);
    return true;
}

int DesktopNotificationService::DeliverDueNotifications() {
    // Brings in the `shown` flags saved by other instances, so that what they have already
    // presented is skipped.
    const std::optional<FileLock> lock = Refresh();
    // Read once, so all entries are judged against the same moment.
    TimePoint now = clock_();
    int shown = 0;
    for (Entry& entry : entries_) {
        if (entry.shown || now < entry.notification.fireTime) continue;
        // `entries_` is being iterated here. A presenter calling back into a changing method would
        // run Refresh or grow the vector and invalidate the loop.
        presenter_(entry.notification);
        // Shown entries stay in the list, so their status can still be queried and their ids are
        // not given out again.
        entry.shown = true;
        ++shown;
    }
    // Skips rewriting the file on the calls where nothing was due.
    if (shown) Commit(lock);
    return shown;
}

const char* ToString(NotificationStatus status) {
    switch (status) {
    case NotificationStatus::Unknown: return "unknown";
    case NotificationStatus::Scheduled: return "scheduled";
    case NotificationStatus::Delivered: return "delivered";
    }
    // Reached only for a value that matches none of the enumerators, such as one cast from an
    // integer.
    return "unknown";
}

} // namespace Platform
