/*
 * Keeps channels and notifications in memory and mirrors them to a JSON store. The constructor
 * calls Load once; after that the members are the authority, and each change ends in a Save that
 * writes the whole state. Load gathers problems through FieldReader into one list and adopts what
 * it read only when that list is empty. Sending merely records an entry: nothing is presented
 * until DeliverDueNotifications runs, which compares fire times with the injected clock and sets
 * the shown flag, so later calls pass over that entry.
 */
#include "platform/services/DesktopNotificationService.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <system_error>

namespace Platform {
namespace {

using Json = nlohmann::json;
using TimePoint = std::chrono::system_clock::time_point;

constexpr const char* kStoreFileName = "notifications.json";
constexpr int kStoreFormat = 1;

// Fire times are stored as whole milliseconds since 1970. The clock counts in a finer unit
// (nanoseconds here), so only the milliseconds it can hold are valid in the store: beyond about
// the year 2262 a conversion would overflow and wrap into the past, firing at once.
using Milliseconds = std::chrono::milliseconds;
// The cast truncates toward zero at both ends, so converting either limit back stays inside the
// clock's range: with nanoseconds the top is 9223372036854 ms, or 9223372036854000000 ns, just
// under the 64-bit maximum.
constexpr std::int64_t kLatestFireTimeMs =
    std::chrono::duration_cast<Milliseconds>(TimePoint::max().time_since_epoch()).count();
constexpr std::int64_t kEarliestFireTimeMs =
    std::chrono::duration_cast<Milliseconds>(TimePoint::min().time_since_epoch()).count();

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
    // Keeps references to the object and the error list, so both must outlive the reader. The
    // pointer is the prefix for messages: with /channels/0, a bad name is reported as
    // /channels/0/name.
    FieldReader(const Json& object, std::string pointer, std::vector<std::string>& errors)
        : object_(object), pointer_(std::move(pointer)), errors_(errors) {}

    // On a missing or mistyped field the getters add an error and return a placeholder, so Load
    // can go on and report several problems at once. A single error makes Load discard everything,
    // so placeholders do not reach the members.
    std::string String(const char* key) {
        const Json* value = Find(key, "a string", &Json::is_string);
        return value ? value->get<std::string>() : std::string();
    }
    bool Bool(const char* key) {
        const Json* value = Find(key, "true or false", &Json::is_boolean);
        return value && value->get<bool>();
    }
    std::int64_t Integer(const char* key, std::int64_t minimum, std::int64_t maximum) {
        const Json* value = Find(key, "an integer", &Json::is_number_integer);
        if (!value) return minimum;
        std::int64_t number = value->get<std::int64_t>();
        // This check has to come before callers narrow the value: ids are cast to int, so
        // 2147483648 is refused here instead of wrapping.
        if (number < minimum || number > maximum) {
            errors_.push_back(pointer_ + "/" + key + ": " + std::to_string(number) + " is out of range " +
                              std::to_string(minimum) + ".." + std::to_string(maximum));
            return minimum;
        }
        return number;
    }

private:
    // The returned pointer refers into object_, so it is good only while that JSON value stays
    // unchanged.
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
    std::string pointer_;
    std::vector<std::string>& errors_;
};

} // namespace

DesktopNotificationService::DesktopNotificationService(std::filesystem::path folder, Clock clock, Presenter presenter)
    : folder_(std::move(folder)), clock_(std::move(clock)), presenter_(std::move(presenter)) {
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
    if (!presenter_) {
        notifier_ = std::make_unique<DesktopNotifier>();
        // The lambda holds this, which stays valid because the service cannot be relocated: the
        // unique_ptr member rules out copying and the declared destructor suppresses moving.
        presenter_ = [this](const Notification& notification) { (void)notifier_->Show(notification); };
    }
    Load();
}

// Defined here because the header only forward-declares DesktopNotifier, and destroying the
// unique_ptr needs the complete type.
DesktopNotificationService::~DesktopNotificationService() = default;

std::filesystem::path DesktopNotificationService::GetStorePath() const { return folder_ / kStoreFileName; }

void DesktopNotificationService::Load() {
    std::filesystem::path path = GetStorePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::string error;
    std::optional<std::string> text = ReadWholeFile(path, error);
    if (!text) {
        Log::Warning("notification store: " + error + "; starting without stored notifications");
        return;
    }
    std::vector<std::string> errors;
    std::vector<NotificationChannel> channels;
    std::vector<Entry> entries;
    int nextId = 1;
    Json root = Json::parse(*text, nullptr, false);
    if (root.is_discarded()) {
        errors.push_back("not valid JSON");
    } else if (!root.is_object()) {
        errors.push_back("(root): an object expected, got " + std::string(root.type_name()));
    } else {
        FieldReader top(root, "", errors);
        if (top.Integer("format", kStoreFormat, kStoreFormat) == kStoreFormat) {
            nextId = static_cast<int>(top.Integer("nextId", 1, std::numeric_limits<int>::max()));
        }
        // A missing key becomes a null value, which is not an array, so absent and mistyped lists
        // take the same error path. Each conditional yields a temporary that the const reference
        // keeps alive.
        const Json& channelList = root.contains("channels") ? root["channels"] : Json();
        const Json& entryList = root.contains("notifications") ? root["notifications"] : Json();
        if (!channelList.is_array()) errors.push_back("/channels: an array expected");
        if (!entryList.is_array()) errors.push_back("/notifications: an array expected");
        // The is_array test belongs in the condition because size() of a JSON object counts its
        // members, and indexing an object by number throws.
        for (std::size_t i = 0; channelList.is_array() && i < channelList.size(); ++i) {
            std::string pointer = "/channels/" + std::to_string(i);
            if (!channelList[i].is_object()) {
                errors.push_back(pointer + ": an object expected");
                continue;
            }
            FieldReader field(channelList[i], pointer, errors);
            NotificationChannel channel;
            channel.id = field.String("id");
            channel.name = field.String("name");
            channel.description = field.String("description");
            // The stored number is checked against 0..4 before it becomes an enumerator. An
            // importance with a higher value would be written by Save and then make Load reject
            // the whole file.
            channel.importance = static_cast<NotificationImportance>(field.Integer("importance", 0, 4));
            channel.showBadge = field.Bool("showBadge");
            channel.enableLights = field.Bool("enableLights");
            channel.enableVibration = field.Bool("enableVibration");
            channel.bypassDoNotDisturb = field.Bool("bypassDoNotDisturb");
            channels.push_back(std::move(channel));
        }
        for (std::size_t i = 0; entryList.is_array() && i < entryList.size(); ++i) {
            std::string pointer = "/notifications/" + std::to_string(i);
            if (!entryList[i].is_object()) {
                errors.push_back(pointer + ": an object expected");
                continue;
            }
            FieldReader field(entryList[i], pointer, errors);
            Entry entry;
            entry.id = static_cast<int>(field.Integer("id", 1, std::numeric_limits<int>::max()));
            entry.channelId = field.String("channel");
            entry.notification.title = field.String("title");
            entry.notification.text = field.String("text");
            entry.notification.smallIcon = field.String("smallIcon");
            entry.notification.largeIcon = field.String("largeIcon");
            entry.notification.fireTime =
                FromUnixMilliseconds(field.Integer("fireTimeUnixMs", kEarliestFireTimeMs, kLatestFireTimeMs));
            entry.shown = field.Bool("shown");
            // Ids are handed out from nextId upward, so a stored id at or above it could later be
            // given to a second notification. With nextId 5, id 4 passes and id 5 is an error.
            if (entry.id >= nextId)
                errors.push_back(pointer + "/id: " + std::to_string(entry.id) + " is not below nextId");
            entries.push_back(std::move(entry));
        }
    }
    if (!errors.empty()) {
        std::filesystem::path aside = path;
        aside += ".damaged";
        // The file is moved away because the next Save would replace it. rename clears ec on
        // success, so the message below can read the outcome from it; an earlier .damaged file is
        // overwritten.
        std::filesystem::rename(path, aside, ec);
        std::string list;
        for (const std::string& item : errors) list += (list.empty() ? "" : "; ") + item;
        Log::Warning("notification store " + path.string() + " is damaged (" + list +
                     "); starting without stored notifications, " +
                     (ec ? "and the file could not be set aside: " + ec.message()
                         : "the damaged file is kept as " + aside.string()));
        return;
    }
    channels_ = std::move(channels);
    entries_ = std::move(entries);
    nextId_ = nextId;
}

// Keys and value types must match what Load reads, since one missing or mistyped field there
// rejects the whole store. A failed write is only logged: memory keeps the change, and the next
// Save tries the full state again.
void DesktopNotificationService::Save() const {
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
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::string error;
    if (!WriteFileAtomic(GetStorePath(), root.dump(2), error)) {
        Log::Warning("notification store: cannot save: " + error);
    }
}

bool DesktopNotificationService::HasChannel(std::string_view id) const {
    return std::any_of(channels_.begin(), channels_.end(),
                       [&](const NotificationChannel& channel) { return channel.id == id; });
}

const DesktopNotificationService::Entry* DesktopNotificationService::FindEntry(int id) const {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.id == id; });
    return found == entries_.end() ? nullptr : &*found;
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
    // Registering a known id replaces its settings in place, which adds no duplicate and keeps
    // entries that name the channel valid.
    auto found = std::find_if(channels_.begin(), channels_.end(),
                              [&](const NotificationChannel& known) { return known.id == channel.id; });
    if (found != channels_.end()) {
        *found = channel;
    } else {
        channels_.push_back(channel);
    }
    Save();
}

std::optional<int> DesktopNotificationService::SendNotification(const Notification& notification,
                                                                std::string_view channelId) {
    if (!HasChannel(channelId)) {
        Log::Warning("notification '" + notification.title + "' not sent: channel '" + std::string(channelId) +
                     "' is not registered");
        return std::nullopt;
    }
    // The raised counter goes into the same Save as the entry, so the id read back after a restart
    // is below nextId, as Load demands.
    int id = nextId_++;
    entries_.push_back({id, std::string(channelId), notification, false});
    entries_.back().notification.fireTime = InStoreUnit(notification.fireTime);
    Save();
    return id;
}

// Status follows the clock alone and ignores the shown flag, so an entry whose time has come
// counts as Delivered even before DeliverDueNotifications has presented it. A fire time equal to
// now is already Delivered.
NotificationStatus DesktopNotificationService::GetNotificationStatus(int id) const {
    const Entry* entry = FindEntry(id);
    if (!entry) return NotificationStatus::Unknown;
    return clock_() < entry->notification.fireTime ? NotificationStatus::Scheduled : NotificationStatus::Delivered;
}

bool DesktopNotificationService::UpdateScheduledNotification(int id, const Notification& notification,
                                                             std::string_view channelId) {
    if (GetNotificationStatus(id) != NotificationStatus::Scheduled) {
        Log::Warning("notification " + std::to_string(id) + " not updated: it is not scheduled");
        return false;
    }
    if (!HasChannel(channelId)) {
        Log::Warning("notification " + std::to_string(id) + " not updated: channel '" + std::string(channelId) +
                     "' is not registered");
        return false;
    }
    // The result is dereferenced without a test against end() because the Scheduled status above
    // proves that the id exists. FindEntry would give only const access.
    Entry& entry = *std::find_if(entries_.begin(), entries_.end(), [&](const Entry& item) { return item.id == id; });
    entry.channelId = std::string(channelId);
    entry.notification = notification;
    entry.notification.fireTime = InStoreUnit(notification.fireTime);
    // The flag can be set on a scheduled entry if the clock went back after it was shown; clearing
    // it lets the new content be presented when its time comes.
    entry.shown = false;
    Save();
    return true;
}

int DesktopNotificationService::DeliverDueNotifications() {
    TimePoint now = clock_();
    int shown = 0;
    for (Entry& entry : entries_) {
        if (entry.shown || now < entry.notification.fireTime) continue;
        // The presenter runs inside the loop over entries_, so calling SendNotification from it
        // could reallocate the vector and leave entry dangling.
        presenter_(entry.notification);
        entry.shown = true;
        ++shown;
    }
    // One write covers the whole pass, and a pass that shows nothing leaves the disk alone, which
    // keeps frequent calls cheap.
    if (shown) Save();
    return shown;
}

const char* ToString(NotificationStatus status) {
    switch (status) {
    case NotificationStatus::Unknown: return "unknown";
    case NotificationStatus::Scheduled: return "scheduled";
    case NotificationStatus::Delivered: return "delivered";
    }
    // Reached only for values outside the named enumerators, such as a cast could produce.
    return "unknown";
}

} // namespace Platform
