/*
 * Turns an animator controller's JSON into states, clips and transitions that refer to each other
 * correctly. The JSON is first read into plain record structs, whose Describe functions check
 * single fields. Parse then builds the controller from them and checks what spans several records:
 * clip names, next states, the default state and transition ends. Reading goes on after a problem
 * so that one pass can report many, and a controller is handed out only if nothing was reported
 * along the way. Load wraps this for a content path and turns the report into one error text.
 */
#include "platform/render/AnimatorController.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/FieldReaders.h"
#include "platform/content/Registration.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace Platform {
namespace {

// Serves as the validity check for a track's "property" and as the lookup when keys are read and
// clips are built, so a name added here is accepted in all three places. The error text in
// TrackRecord::Describe lists the names separately and has to be kept in step.
std::optional<AnimatedProperty> PropertyByName(const std::string& n) {
    static const std::map<std::string, AnimatedProperty> kNames = {
        {"position", AnimatedProperty::Position}, {"rotation", AnimatedProperty::Rotation},
        {"scale", AnimatedProperty::Scale},       {"color", AnimatedProperty::Color},
        {"alpha", AnimatedProperty::Alpha},       {"active", AnimatedProperty::Active}};
    auto it = kNames.find(n);
    if (it == kNames.end()) return std::nullopt;
    return it->second;
}

// A key's value has the shape of the property its track drives.
bool ReadKeyValue(const ContentValue& v, AnimatedProperty prop, AnimationKey& key, BindContext& ctx,
                  const std::string& ptr) {
    switch (prop) {
    case AnimatedProperty::Position:
    case AnimatedProperty::Scale: {
        Vec3 value;
        if (!TryReadValue(v, value, ctx, ptr)) return false;
        // A flat scale such as [2, 3] becomes (2, 3, 1), so the object keeps its depth scale. A
        // two-element position gets no such treatment.
        if (prop == AnimatedProperty::Scale && v.Size() == 2) value.z = 1.0f;
        key.vector = value;
        return true;
    }
    case AnimatedProperty::Rotation: {
        // A bare number is a turn about z: 90 sets only vector.z, while [10, 20, 90] sets all
        // three angles.
        if (v.IsNumber()) return TryReadValue(v, key.vector.z, ctx, ptr);
        std::array<float, 3> euler{};
        if (!TryReadValue(v, euler, ctx, ptr)) return false;
        key.vector = {euler[0], euler[1], euler[2]};
        return true;
    }
    case AnimatedProperty::Color: return TryReadValue(v, key.color, ctx, ptr);
    case AnimatedProperty::Alpha: return TryReadValue(v, key.vector.x, ctx, ptr);
    case AnimatedProperty::Active: {
        bool active = false;
        if (!TryReadValue(v, active, ctx, ptr)) return false;
        // Stored as a number so that an active key fits the same AnimationKey as the other
        // properties.
        key.vector.x = active ? 1.0f : 0.0f;
        return true;
    }
    }
    return false;
}

struct TrackRecord {
    std::string path;
    std::string property;
    std::vector<AnimationKey> keys;

    // Keys are [time, value], read after the property that decides the value's shape.
    static void ReadKeys(TrackRecord& t, const ContentValue& j, BindContext& ctx, const std::string& ptr) {
        // Needs t.property to be filled in already, which is why Describe lists "property" before
        // "keys".
        auto property = PropertyByName(t.property);
        if (!property) return; // the property's own error says why
        if (!j.IsArray() || j.Empty()) return ctx.Error(ptr, Expected("a non-empty array of [time, value] keys", j));
        for (std::size_t i = 0; i < j.Size(); ++i) {
            // The pointer is built per key, so a bad time in the third key is reported at
            // ".../2/0" and a bad value at ".../2/1".
            const std::string kp = ptr + "/" + std::to_string(i);
            if (!j[i].IsArray() || j[i].Size() != 2) {
                ctx.Error(kp, Expected("[time, value]", j[i]));
                continue;
            }
            AnimationKey key;
            if (!TryReadValue(j[i][0], key.time, ctx, kp + "/0")) continue;
            // Compares with the last accepted key, as rejected ones are never stored. Equal times
            // pass: 0, 0.5, 0.5 is fine and can express a jump, while 0, 0.5, 0.3 is an error at
            // the third key. This keeps the keys sorted by time, as AnimationTrack promises.
            if (!t.keys.empty() && key.time < t.keys.back().time) {
                ctx.Error(kp + "/0", "key times must not decrease");
                continue;
            }
            if (ReadKeyValue(j[i][1], *property, key, ctx, kp + "/1")) t.keys.push_back(key);
        }
    }

    static void Describe(Fields<TrackRecord>& f) {
        f.Field("path", &TrackRecord::path)
            .Required("property", &TrackRecord::property,
                      {[](const std::string& p) { return PropertyByName(p).has_value(); },
                       "one of position, rotation, scale, color, alpha, active"})
            .RequiredCustom("keys", ReadKeys);
    }
};

struct ClipRecord {
    bool loop = false;
    // Optional so that MakeClip can tell a missing length, which is derived from the keys, from an
    // explicit 0, which is kept.
    std::optional<float> length;
    std::vector<TrackRecord> tracks;

    static void Describe(Fields<ClipRecord>& f) {
        f.Field("loop", &ClipRecord::loop)
            .Field("length", &ClipRecord::length, AtLeast(0.0f, "a length in seconds (0 or more)"))
            .Field("tracks", &ClipRecord::tracks);
    }
};

struct StateRecord {
    std::string name;
    // Left out for a state that plays nothing; Parse then leaves the state's clip index at -1.
    std::optional<std::string> clip;
    std::string next;

    static void Describe(Fields<StateRecord>& f) {
        f.Required("name", &StateRecord::name, NonEmpty<std::string>("a state name"))
            .Field("clip", &StateRecord::clip)
            .Field("next", &StateRecord::next);
    }
};

struct TransitionRecord {
    std::string from;
    std::string to;
    std::string trigger;

    static void Describe(Fields<TransitionRecord>& f) {
        f.Required("from", &TransitionRecord::from, NonEmpty<std::string>("a state name or \"*\""))
            .Required("to", &TransitionRecord::to, NonEmpty<std::string>("a state name"))
            .Required("trigger", &TransitionRecord::trigger, NonEmpty<std::string>("a trigger name"));
    }
};

struct ControllerRecord {
    // A std::map iterates in name order, so clip indices follow the sorted names and not the order
    // in the JSON: "hidden" listed before "fadeIn" still gets index 1.
    std::map<std::string, ClipRecord> clips;
    std::vector<StateRecord> states;
    std::optional<std::string> defaultState;
    std::vector<TransitionRecord> transitions;

    static void Describe(Fields<ControllerRecord>& f) {
        f.Field("clips", &ControllerRecord::clips)
            .Required("states", &ControllerRecord::states,
                      NonEmpty<std::vector<StateRecord>>("a non-empty array of states"))
            .Field("defaultState", &ControllerRecord::defaultState)
            .Field("transitions", &ControllerRecord::transitions);
    }
};

// Takes the record by non-const reference because it moves the keys out; the record's tracks have
// no usable keys afterwards.
AnimationClip MakeClip(const std::string& name, ClipRecord& record) {
    AnimationClip clip{name, record.length.value_or(0.0f), record.loop, {}};
    for (auto& t : record.tracks) {
        auto property = PropertyByName(t.property);
        if (!property) continue;
        // Without a stated length the clip lasts until the latest last key of its tracks: tracks
        // ending at 0.5 and 0.8 give 0.8. A stated length wins even if keys lie beyond it. This
        // must run before the move below empties t.keys.
        if (!record.length && !t.keys.empty()) clip.length = std::max(clip.length, t.keys.back().time);
        clip.tracks.push_back({t.path, *property, std::move(t.keys)});
    }
    return clip;
}

} // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(const ContentValue& j, const std::string& file,
                                                              ContentReport& report) {
    // The caller's report may already hold entries from elsewhere, so success is judged by whether
    // the count grew during this call, not by whether it is zero.
    const std::size_t errorsBefore = report.Reported();
    BindContext ctx(report, file, nullptr);
    ControllerRecord record;
    ReadRecord(j, record, ctx, "", {"type"});
    auto c = std::make_shared<AnimatorController>();
    std::map<std::string, int> clipIndex;
    for (auto& [name, clip] : record.clips) {
        clipIndex[name] = static_cast<int>(c->clips_.size());
        c->clips_.push_back(MakeClip(name, clip));
    }
    for (std::size_t i = 0; i < record.states.size(); ++i) {
        const StateRecord& s = record.states[i];
        const std::string p = "/states/" + std::to_string(i);
        // FindState sees only the states added so far, so this catches the second of two equal
        // names. The duplicate is added all the same, which keeps indices in states_ equal to
        // those in the JSON for the pointers built in the next loop.
        if (c->FindState(s.name)) ctx.Error(p + "/name", "state \"" + s.name + "\" is listed twice");
        AnimatorState state{s.name, -1, s.next};
        if (s.clip) {
            auto ci = clipIndex.find(*s.clip);
            if (ci == clipIndex.end())
                ctx.Error(p + "/clip", "unknown clip \"" + *s.clip + "\"");
            else
                state.clip = ci->second;
        }
        c->states_.push_back(std::move(state));
    }
    // Runs after all states are in, so that "next" may name a state listed later, or the state
    // itself.
    for (std::size_t i = 0; i < c->states_.size(); ++i) {
        const auto& next = c->states_[i].next;
        if (!next.empty() && !c->FindState(next))
            ctx.Error("/states/" + std::to_string(i) + "/next", "unknown state \"" + next + "\"");
    }
    if (record.defaultState && !c->FindState(*record.defaultState)) {
        ctx.Error("/defaultState", "expected the name of a listed state, got \"" + *record.defaultState + "\"");
    }
    // Without a "defaultState" the first listed state is used. The empty check is needed because
    // execution gets here even when reading "states" failed, and front() on an empty vector is
    // undefined.
    c->defaultState_ = record.defaultState.value_or(c->states_.empty() ? std::string() : c->states_.front().name);
    for (std::size_t i = 0; i < record.transitions.size(); ++i) {
        const TransitionRecord& t = record.transitions[i];
        const std::string p = "/transitions/" + std::to_string(i);
        // The "*" wildcard is accepted only as a source; a target has to name a listed state.
        if (t.from != "*" && !c->FindState(t.from)) ctx.Error(p + "/from", "unknown state \"" + t.from + "\"");
        if (!c->FindState(t.to)) ctx.Error(p + "/to", "unknown state \"" + t.to + "\"");
        c->transitions_.push_back({t.from, t.to, t.trigger});
    }
    if (report.Reported() != errorsBefore) return nullptr;
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(ContentDatabase& db, const std::string& path,
                                                             std::string& error) {
    ContentReport report;
    auto j = db.ReadJson(path, report);
    // Parse is skipped when the JSON could not be read. The error string is written only on
    // failure, so a caller should test the returned pointer and not the string.
    std::shared_ptr<AnimatorController> c = j ? Parse(*j, path, report) : nullptr;
    if (!c) error = report.Text();
    return c;
}

// The pointer refers into states_ and stays valid only while that vector is unchanged and the
// controller lives. Parse, which is still adding states, therefore uses the result only as a found
// or not found test.
const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (const auto& s : states_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

bool AnimatorController::HasTrigger(const std::string& trigger) const {
    return std::any_of(transitions_.begin(), transitions_.end(),
                       [&](const AnimatorTransition& t) { return t.trigger == trigger; });
}

} // namespace Platform
