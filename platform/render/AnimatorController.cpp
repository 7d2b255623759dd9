#include "platform/render/AnimatorController.h"

#include "platform/content/BindContext.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"

#include <algorithm>
#include <map>

namespace Platform {
namespace {
struct Reader {
    const std::string& file;
    ContentReport& report;
    void Error(const std::string& ptr, const std::string& what) { report.Add(file, ptr, what); }
};

std::optional<AnimatedProperty> PropertyByName(const std::string& n) {
    static const std::map<std::string, AnimatedProperty> kNames = {
        {"position", AnimatedProperty::Position}, {"rotation", AnimatedProperty::Rotation},
        {"scale", AnimatedProperty::Scale},       {"color", AnimatedProperty::Color},
        {"alpha", AnimatedProperty::Alpha},       {"active", AnimatedProperty::Active}};
    auto it = kNames.find(n);
    if (it == kNames.end()) return std::nullopt;
    return it->second;
}

bool ReadKeyValue(const nlohmann::json& v, AnimatedProperty prop, AnimationKey& key, Reader& r,
                  const std::string& ptr) {
    switch (prop) {
    case AnimatedProperty::Position:
    case AnimatedProperty::Scale:
        if (v.is_array() && (v.size() == 2 || v.size() == 3) &&
            std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_number(); })) {
            key.vector = {v[0].get<float>(), v[1].get<float>(),
                          v.size() == 3 ? v[2].get<float>() : (prop == AnimatedProperty::Scale ? 1.0f : 0.0f)};
            return true;
        }
        r.Error(ptr, Expected("[x, y] or [x, y, z]", v));
        return false;
    case AnimatedProperty::Rotation:
        if (v.is_number()) {
            key.vector = {0.0f, 0.0f, v.get<float>()};
            return true;
        }
        if (v.is_array() && v.size() == 3 &&
            std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_number(); })) {
            key.vector = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
            return true;
        }
        r.Error(ptr, Expected("degrees about z or [x, y, z] degrees", v));
        return false;
    case AnimatedProperty::Color: {
        ContentReport local;
        BindContext ctx(local, r.file, nullptr);
        ReadValue(v, key.color, ctx, ptr);
        r.report.Merge(local);
        return !local.HasErrors();
    }
    case AnimatedProperty::Alpha:
        if (v.is_number()) {
            key.vector.x = v.get<float>();
            return true;
        }
        r.Error(ptr, Expected("a number", v));
        return false;
    case AnimatedProperty::Active:
        if (v.is_boolean()) {
            key.vector.x = v.get<bool>() ? 1.0f : 0.0f;
            return true;
        }
        r.Error(ptr, Expected("true or false", v));
        return false;
    }
    return false;
}

void ReadClip(const std::string& name, const nlohmann::json& j, AnimationClip& clip, Reader& r,
              const std::string& ptr) {
    clip.name = name;
    if (!j.is_object()) {
        r.Error(ptr, Expected("a clip object", j));
        return;
    }
    bool lengthGiven = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string p = ptr + "/" + it.key();
        if (it.key() == "loop") {
            if (it->is_boolean())
                clip.loop = it->get<bool>();
            else
                r.Error(p, Expected("true or false", *it));
        } else if (it.key() == "length") {
            if (it->is_number() && it->get<float>() >= 0.0f) {
                clip.length = it->get<float>();
                lengthGiven = true;
            } else {
                r.Error(p, Expected("a length in seconds (0 or more)", *it));
            }
        } else if (it.key() == "tracks") {
            if (!it->is_array()) {
                r.Error(p, Expected("an array of tracks", *it));
                continue;
            }
            for (std::size_t i = 0; i < it->size(); ++i) {
                const auto& tj = (*it)[i];
                const std::string tp = p + "/" + std::to_string(i);
                if (!tj.is_object()) {
                    r.Error(tp, Expected("a track object", tj));
                    continue;
                }
                AnimationTrack track;
                if (tj.contains("path")) {
                    if (tj["path"].is_string())
                        track.path = tj["path"].get<std::string>();
                    else
                        r.Error(tp + "/path", Expected("a child path", tj["path"]));
                }
                auto prop = tj.contains("property") && tj["property"].is_string()
                                ? PropertyByName(tj["property"].get<std::string>())
                                : std::nullopt;
                if (!prop) {
                    r.Error(tp + "/property", "expected one of position, rotation, scale, color, alpha, active, got " +
                                                  (tj.contains("property") ? tj["property"].dump() : "nothing"));
                    continue;
                }
                track.property = *prop;
                for (auto k = tj.begin(); k != tj.end(); ++k) {
                    if (k.key() != "path" && k.key() != "property" && k.key() != "keys")
                        r.Error(tp + "/" + k.key(), "unknown field \"" + k.key() + "\"");
                }
                if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) {
                    r.Error(tp + "/keys", "expected a non-empty array of [time, value] keys");
                    continue;
                }
                const auto& keys = tj["keys"];
                for (std::size_t k = 0; k < keys.size(); ++k) {
                    const std::string kp = tp + "/keys/" + std::to_string(k);
                    if (!keys[k].is_array() || keys[k].size() != 2 || !keys[k][0].is_number()) {
                        r.Error(kp, Expected("[time, value]", keys[k]));
                        continue;
                    }
                    AnimationKey key;
                    key.time = keys[k][0].get<float>();
                    if (!track.keys.empty() && key.time < track.keys.back().time) {
                        r.Error(kp + "/0", "key times must not decrease");
                        continue;
                    }
                    if (ReadKeyValue(keys[k][1], track.property, key, r, kp + "/1")) track.keys.push_back(key);
                }
                clip.tracks.push_back(std::move(track));
            }
        } else {
            r.Error(p, "unknown field \"" + it.key() + "\"");
        }
    }
    if (!lengthGiven) {
        for (const auto& t : clip.tracks) {
            if (!t.keys.empty()) clip.length = std::max(clip.length, t.keys.back().time);
        }
    }
}
} // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(const nlohmann::json& j, const std::string& file,
                                                              ContentReport& report) {
    Reader r{file, report};
    const std::size_t errorsBefore = report.Errors().size();
    auto c = std::make_shared<AnimatorController>();
    if (!j.is_object()) {
        r.Error("", Expected("an animator controller object", j));
        return nullptr;
    }
    std::map<std::string, int> clipIndex;
    if (j.contains("clips")) {
        if (!j["clips"].is_object())
            r.Error("/clips", Expected("an object of named clips", j["clips"]));
        else
            for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
                AnimationClip clip;
                ReadClip(it.key(), *it, clip, r, "/clips/" + it.key());
                clipIndex[it.key()] = static_cast<int>(c->clips_.size());
                c->clips_.push_back(std::move(clip));
            }
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        r.Error("/states", "expected a non-empty array of states");
    } else {
        for (std::size_t i = 0; i < j["states"].size(); ++i) {
            const auto& s = j["states"][i];
            const std::string p = "/states/" + std::to_string(i);
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                r.Error(p, Expected("{\"name\": ..., \"clip\": ...}", s));
                continue;
            }
            AnimatorState state;
            state.name = s["name"].get<std::string>();
            if (c->FindState(state.name)) r.Error(p + "/name", "state \"" + state.name + "\" is listed twice");
            for (auto it = s.begin(); it != s.end(); ++it) {
                if (it.key() == "clip") {
                    if (it->is_null()) continue;
                    auto ci = it->is_string() ? clipIndex.find(it->get<std::string>()) : clipIndex.end();
                    if (ci == clipIndex.end())
                        r.Error(p + "/clip", "unknown clip " + it->dump());
                    else
                        state.clip = ci->second;
                } else if (it.key() == "next") {
                    if (it->is_string())
                        state.next = it->get<std::string>();
                    else
                        r.Error(p + "/next", Expected("a state name", *it));
                } else if (it.key() != "name") {
                    r.Error(p + "/" + it.key(), "unknown field \"" + it.key() + "\"");
                }
            }
            c->states_.push_back(std::move(state));
        }
        for (std::size_t i = 0; i < c->states_.size(); ++i) {
            const auto& next = c->states_[i].next;
            if (!next.empty() && !c->FindState(next))
                r.Error("/states/" + std::to_string(i) + "/next", "unknown state \"" + next + "\"");
        }
    }
    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string() || !c->FindState(j["defaultState"].get<std::string>())) {
            r.Error("/defaultState", "expected the name of a listed state, got " + j["defaultState"].dump());
        } else {
            c->defaultState_ = j["defaultState"].get<std::string>();
        }
    } else if (!c->states_.empty()) {
        c->defaultState_ = c->states_.front().name;
    }
    if (j.contains("transitions")) {
        const auto& ts = j["transitions"];
        if (!ts.is_array())
            r.Error("/transitions", Expected("an array of transitions", ts));
        else
            for (std::size_t i = 0; i < ts.size(); ++i) {
                const auto& t = ts[i];
                const std::string p = "/transitions/" + std::to_string(i);
                auto text = [&](const char* k) {
                    return t.is_object() && t.contains(k) && t[k].is_string() ? t[k].get<std::string>() : std::string();
                };
                AnimatorTransition tr{text("from"), text("to"), text("trigger")};
                if (tr.from.empty() || tr.to.empty() || tr.trigger.empty()) {
                    r.Error(p, Expected("{\"from\": state or \"*\", \"to\": state, \"trigger\": name}", t));
                    continue;
                }
                if (tr.from != "*" && !c->FindState(tr.from)) r.Error(p + "/from", "unknown state \"" + tr.from + "\"");
                if (!c->FindState(tr.to)) r.Error(p + "/to", "unknown state \"" + tr.to + "\"");
                c->transitions_.push_back(std::move(tr));
            }
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "clips" && it.key() != "states" && it.key() != "transitions" && it.key() != "defaultState" &&
            it.key() != "type")
            r.Error("/" + it.key(), "unknown field \"" + it.key() + "\"");
    }
    if (report.Errors().size() != errorsBefore) return nullptr;
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(ContentDatabase& db, const std::string& path,
                                                             std::string& error) {
    ContentReport report;
    auto j = db.ReadJson(path, report);
    std::shared_ptr<AnimatorController> c = j ? Parse(*j, path, report) : nullptr;
    if (!c) error = report.Text();
    return c;
}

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

namespace {
const AssetLoaderRegistration<AnimatorController> kControllerLoader([](ContentDatabase& db, const std::string& path,
                                                                       std::string& error) {
    return AnimatorController::Load(db, path, error);
});
} // namespace

} // namespace Platform
