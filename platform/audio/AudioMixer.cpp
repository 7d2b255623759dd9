/*
 * Builds a tree of volume groups from a mixer's JSON and lets callers set group levels through
 * exposed parameter names. Parse reads the JSON into plain records, then creates the groups, links
 * parents and binds the parameters, in that order, because parents and parameters are looked up
 * among the finished groups. SetFloat changes the level of one group, and ChainGain multiplies the
 * gains up to the root. The mixer owns its groups; parents and parameters are raw pointers to
 * them, so LoadGroup ties a group's pointer to the mixer's lifetime.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/FieldReaders.h"
#include "platform/content/Registration.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace Platform {

// Amplitude gain: within the limits, 0 dB gives 1 and -20 dB gives 10^-1 = 0.1. At kMinDb or below
// the result is exactly 0, real silence instead of a tiny remainder; above kMaxDb it stays at the
// gain of kMaxDb.
float Decibels::ToGain(float db) {
    if (std::isnan(db) || db <= kMinDb) return 0.0f;
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

namespace {
float ClampDb(float db) { return std::clamp(db, Decibels::kMinDb, Decibels::kMaxDb); }
} // namespace

void AudioMixerGroup::SetVolumeDb(float db) {
    // std::clamp would let NaN through, as comparisons with it are false; the old level stays
    // instead.
    if (!std::isnan(db)) volumeDb_ = ClampDb(db);
}

// Two levels of -20 dB give 0.1 * 0.1 = 0.01, and one silent group silences those below it. The
// loop needs a chain without circles, which Parse checks.
float AudioMixerGroup::ChainGain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= Decibels::ToGain(g->volumeDb_);
    return gain;
}

namespace {

struct GroupRecord {
    std::string name;
    std::optional<std::string> parent;
    float volumeDb = 0.0f;

    static void Describe(Fields<GroupRecord>& f) {
        f.Required("name", &GroupRecord::name, NonEmpty<std::string>("a non-empty name"))
            .Field("parent", &GroupRecord::parent)
            .Field("volumeDb", &GroupRecord::volumeDb);
    }
};

struct ExposedRecord {
    std::string name;
    std::string group;

    static void Describe(Fields<ExposedRecord>& f) {
        f.Required("name", &ExposedRecord::name, NonEmpty<std::string>("a non-empty name"))
            .Required("group", &ExposedRecord::group, NonEmpty<std::string>("a group name"));
    }
};

struct MixerRecord {
    std::vector<GroupRecord> groups;
    std::vector<ExposedRecord> exposed;

    static void Describe(Fields<MixerRecord>& f) {
        f.Required("groups", &MixerRecord::groups, NonEmpty<std::vector<GroupRecord>>("a non-empty array of groups"))
            .Field("exposed", &MixerRecord::exposed);
    }
};

} // namespace

std::shared_ptr<AudioMixer> AudioMixer::Parse(const ContentValue& json, const std::string& file,
                                              ContentReport& report) {
    // The report may already hold errors from before, so the result depends on whether this call
    // added some. Many mistakes are just noted on the way, so one run can list several.
    std::size_t errorsBefore = report.Reported();
    BindContext ctx(report, file, nullptr);
    MixerRecord record;
    ReadRecord(json, record, ctx, "");
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    std::string stem = std::filesystem::path(file).filename().string();
    // Cut at the first dot: "Main.mixer.json" becomes "Main".
    mixer->name_ = stem.substr(0, stem.find('.'));
    for (std::size_t i = 0; i < record.groups.size(); ++i) {
        const GroupRecord& g = record.groups[i];
        if (!g.name.empty() && mixer->FindGroup(g.name)) {
            ctx.Error("/groups/" + std::to_string(i) + "/name", "second group named \"" + g.name + "\"");
        }
        auto group = std::make_unique<AudioMixerGroup>();
        group->mixer_ = mixer.get();
        group->name_ = g.name;
        group->volumeDb_ = ClampDb(g.volumeDb);
        // A group is added even after an error, which keeps groups_[i] matched to record.groups[i]
        // for the parent step. Held by unique_ptr, groups keep their addresses when the list
        // grows.
        mixer->groups_.push_back(std::move(group));
    }
    // Parents after every name is known, so that a parent may be listed after its child.
    for (std::size_t i = 0; i < record.groups.size(); ++i) {
        const std::optional<std::string>& parentName = record.groups[i].parent;
        if (!parentName) continue;
        AudioMixerGroup* parent = mixer->FindGroup(*parentName);
        if (!parent) {
            ctx.Error("/groups/" + std::to_string(i) + "/parent", "no group named \"" + *parentName + "\"");
        }
        // An unknown parent leaves null here, like a root; the reported error still makes Parse
        // fail.
        mixer->groups_[i]->parent_ = parent;
    }
    // A parent chain longer than the number of groups goes round in a circle.
    const std::size_t count = mixer->groups_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t steps = 0;
        // With A and B as each other's parents the walk counts 1, 2, 3 and stops, as 3 is more
        // than 2 groups. A chain without a circle visits a group at most once and can't pass
        // count.
        for (AudioMixerGroup* g = mixer->groups_[i].get(); g && steps <= count; g = g->parent_) ++steps;
        if (steps > count) {
            ctx.Error("/groups/" + std::to_string(i) + "/parent", "the parents of this group form a circle");
            return nullptr; // ChainGain would never end
        }
    }
    // One parameter per group, so that two names can't set the same level.
    std::set<const AudioMixerGroup*> exposedGroups;
    for (std::size_t i = 0; i < record.exposed.size(); ++i) {
        const ExposedRecord& e = record.exposed[i];
        const std::string ptr = "/exposed/" + std::to_string(i);
        if (e.name.empty() || e.group.empty()) continue; // already reported
        if (mixer->FindExposed(e.name)) ctx.Error(ptr + "/name", "second parameter named \"" + e.name + "\"");
        AudioMixerGroup* group = mixer->FindGroup(e.group);
        if (!group) {
            ctx.Error(ptr + "/group", "no group named \"" + e.group + "\"");
            continue;
        }
        if (!exposedGroups.insert(group).second) {
            ctx.Error(ptr + "/group", "the level of group \"" + e.group + "\" is already exposed");
        }
        mixer->exposed_.push_back({e.name, group});
    }
    if (report.Reported() != errorsBefore) return nullptr;
    return mixer;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_) {
        if (g->name_ == name) return g.get();
    }
    return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::Groups() const {
    std::vector<AudioMixerGroup*> out;
    for (const auto& g : groups_) out.push_back(g.get());
    return out;
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const {
    for (const auto& e : exposed_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    const Exposed* e = FindExposed(parameter);
    if (!e) {
        Log::Warning("mixer " + name_ + " has no exposed parameter '" + std::string(parameter) + "'");
        return false;
    }
    // SetVolumeDb would ignore NaN silently; checking here lets the caller get false. A number out
    // of range is clamped there and still returns true, so GetFloat may return another value than
    // was set.
    if (std::isnan(db)) {
        Log::Warning("mixer " + name_ + ": parameter '" + std::string(parameter) +
                     "' set to a value that is not a number");
        return false;
    }
    e->group->SetVolumeDb(db);
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
    const Exposed* e = FindExposed(parameter);
    if (!e) return std::nullopt;
    return e->group->VolumeDb();
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> out;
    for (const auto& e : exposed_) out.push_back(e.name);
    return out;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(ContentDatabase& db, const std::string& path, std::string& error) {
    ContentReport report;
    std::optional<ContentValue> json = db.ReadJson(path, report);
    std::shared_ptr<AudioMixer> mixer = json ? AudioMixer::Parse(*json, path, report) : nullptr;
    if (!mixer) error = report.Text();
    return mixer;
}

// "<mixer file>#<group>": the group shares the mixer's lifetime.
std::shared_ptr<AudioMixerGroup> AudioMixer::LoadGroup(ContentDatabase& db, const std::string& path,
                                                       std::string& error) {
    // The last '#' splits the path: "a#b.json#Music" means group "Music" of "a#b.json". A file
    // name may hold '#', a group name loaded this way may not.
    std::size_t hash = path.rfind('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 == path.size()) {
        error = "\"" + path + "\" is not a mixer group (\"<mixer file>#<group name>\" expected)";
        return nullptr;
    }
    std::string file = path.substr(0, hash);
    std::string groupName = path.substr(hash + 1);
    std::shared_ptr<AudioMixer> mixer = db.Load<AudioMixer>(file, error);
    if (!mixer) return nullptr;
    AudioMixerGroup* group = mixer->FindGroup(groupName);
    if (!group) {
        error = file + ": no group named \"" + groupName + "\"";
        return nullptr;
    }
    // Shares the mixer's reference count while pointing at the group: the mixer lives at least as
    // long as this pointer, and the group is freed with the mixer, not on its own.
    return std::shared_ptr<AudioMixerGroup>(mixer, group);
}

} // namespace Platform
