#include "platform/audio/AudioMixer.h"

#include "platform/content/BindContext.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace Platform {

float Decibels::ToGain(float db) {
    if (std::isnan(db) || db <= kMinDb) return 0.0f;
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

namespace {
float ClampDb(float db) { return std::clamp(db, Decibels::kMinDb, Decibels::kMaxDb); }
} // namespace

void AudioMixerGroup::SetVolumeDb(float db) {
    if (!std::isnan(db)) volumeDb_ = ClampDb(db);
}

float AudioMixerGroup::ChainGain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= Decibels::ToGain(g->volumeDb_);
    return gain;
}

namespace {

// Checks that every member of an entry is one of the known names.
void CheckMembers(const nlohmann::json& entry, std::initializer_list<const char*> known, const std::string& file,
                  const std::string& pointer, ContentReport& report) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
            report.Add(file, pointer + "/" + it.key(), "unknown field \"" + it.key() + "\"");
        }
    }
}

// A required non-empty string member; nullopt after reporting.
std::optional<std::string> RequiredName(const nlohmann::json& entry, const char* key, const std::string& file,
                                        const std::string& pointer, ContentReport& report) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        report.Add(file, pointer, std::string("missing \"") + key + "\"");
        return std::nullopt;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
        report.Add(file, pointer + "/" + key, Expected("a non-empty name", *it));
        return std::nullopt;
    }
    return it->get<std::string>();
}

} // namespace

std::shared_ptr<AudioMixer> AudioMixer::Parse(const nlohmann::json& json, const std::string& file,
                                              ContentReport& report) {
    std::size_t errorsBefore = report.Errors().size();
    if (!json.is_object()) {
        report.Add(file, "", Expected("a mixer object {\"groups\": [...], \"exposed\": [...]}", json));
        return nullptr;
    }
    CheckMembers(json, {"groups", "exposed"}, file, "", report);
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    std::string stem = std::filesystem::path(file).filename().string();
    mixer->name_ = stem.substr(0, stem.find('.'));

    const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json& groups = json.contains("groups") ? json["groups"] : empty;
    if (!groups.is_array() || groups.empty()) {
        report.Add(file, "/groups", Expected("a non-empty array of groups", groups));
        return nullptr;
    }
    // Names first, so that a parent may be listed after its child.
    std::vector<std::string> parentNames(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        std::string ptr = "/groups/" + std::to_string(i);
        const nlohmann::json& g = groups[i];
        auto group = std::make_unique<AudioMixerGroup>();
        group->mixer_ = mixer.get();
        if (!g.is_object()) {
            report.Add(file, ptr, Expected("a group object", g));
        } else {
            CheckMembers(g, {"name", "parent", "volumeDb"}, file, ptr, report);
            if (auto name = RequiredName(g, "name", file, ptr, report)) {
                if (mixer->FindGroup(*name)) report.Add(file, ptr + "/name", "second group named \"" + *name + "\"");
                group->name_ = *name;
            }
            if (auto p = g.find("parent"); p != g.end()) {
                if (p->is_string()) {
                    parentNames[i] = p->get<std::string>();
                } else if (!p->is_null()) {
                    report.Add(file, ptr + "/parent", Expected("a group name", *p));
                }
            }
            if (auto v = g.find("volumeDb"); v != g.end()) {
                if (v->is_number()) {
                    group->volumeDb_ = ClampDb(v->get<float>());
                } else {
                    report.Add(file, ptr + "/volumeDb", Expected("a level in dB", *v));
                }
            }
        }
        mixer->groups_.push_back(std::move(group));
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (parentNames[i].empty()) continue;
        AudioMixerGroup* parent = mixer->FindGroup(parentNames[i]);
        if (!parent) {
            report.Add(file, "/groups/" + std::to_string(i) + "/parent", "no group named \"" + parentNames[i] + "\"");
        }
        mixer->groups_[i]->parent_ = parent;
    }
    // A parent chain longer than the number of groups goes round in a circle.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        std::size_t steps = 0;
        for (AudioMixerGroup* g = mixer->groups_[i].get(); g && steps <= groups.size(); g = g->parent_) ++steps;
        if (steps > groups.size()) {
            report.Add(file, "/groups/" + std::to_string(i) + "/parent", "the parents of this group form a circle");
            return nullptr; // ChainGain would never end
        }
    }

    const nlohmann::json& exposed = json.contains("exposed") ? json["exposed"] : empty;
    if (!exposed.is_array()) {
        report.Add(file, "/exposed", Expected("an array of exposed parameters", exposed));
    } else {
        std::set<const AudioMixerGroup*> exposedGroups;
        for (std::size_t i = 0; i < exposed.size(); ++i) {
            std::string ptr = "/exposed/" + std::to_string(i);
            const nlohmann::json& e = exposed[i];
            if (!e.is_object()) {
                report.Add(file, ptr, Expected("a parameter object {\"name\": ..., \"group\": ...}", e));
                continue;
            }
            CheckMembers(e, {"name", "group"}, file, ptr, report);
            auto name = RequiredName(e, "name", file, ptr, report);
            auto groupName = RequiredName(e, "group", file, ptr, report);
            if (!name || !groupName) continue;
            if (mixer->FindExposed(*name)) report.Add(file, ptr + "/name", "second parameter named \"" + *name + "\"");
            AudioMixerGroup* group = mixer->FindGroup(*groupName);
            if (!group) {
                report.Add(file, ptr + "/group", "no group named \"" + *groupName + "\"");
                continue;
            }
            if (!exposedGroups.insert(group).second) {
                report.Add(file, ptr + "/group", "the level of group \"" + *groupName + "\" is already exposed");
            }
            mixer->exposed_.push_back({*name, group});
        }
    }
    if (report.Errors().size() != errorsBefore) return nullptr;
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

namespace {

const AssetLoaderRegistration<AudioMixer> kMixerLoader([](ContentDatabase& db, const std::string& path,
                                                          std::string& error) -> std::shared_ptr<AudioMixer> {
    ContentReport report;
    std::optional<nlohmann::json> json = db.ReadJson(path, report);
    std::shared_ptr<AudioMixer> mixer = json ? AudioMixer::Parse(*json, path, report) : nullptr;
    if (!mixer) error = report.Text();
    return mixer;
});

// "<mixer file>#<group>": the group shares the mixer's lifetime.
const AssetLoaderRegistration<AudioMixerGroup> kGroupLoader([](ContentDatabase& db, const std::string& path,
                                                               std::string& error) -> std::shared_ptr<AudioMixerGroup> {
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
    return std::shared_ptr<AudioMixerGroup>(mixer, group);
});

} // namespace
} // namespace Platform
