#pragma once

#include "platform/content/ContentReport.h"
#include "platform/content/ContentValue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class AudioMixer;
class ContentDatabase;

/// Levels of mixer groups, in decibels. A group's level is clamped to kMinDb..kMaxDb; kMinDb and
/// below is silence (gain 0). Levels above 0 dB boost: +10 dB is a gain of about 3.16. The volume
/// finally sent to a device (source volume × group gains) is clamped to 0..1, since a device
/// cannot play louder than full scale.
struct Decibels {
    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    /// 10^(dB/20), and 0 at or below kMinDb; levels above kMaxDb give kMaxDb's gain.
    [[nodiscard]] static float ToGain(float db);
};

/// One group of a mixer: a name, a level in dB and an optional parent group. Sources routed to
/// it play at their volume times the gains of the group and all its parents.
class AudioMixerGroup {
public:
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] AudioMixerGroup* Parent() const { return parent_; }
    [[nodiscard]] AudioMixer& Mixer() const { return *mixer_; }
    /// The group's own level in dB.
    [[nodiscard]] float VolumeDb() const { return volumeDb_; }
    /// Sets the group's own level (clamped to Decibels::kMinDb..kMaxDb).
    void SetVolumeDb(float db);
    /// The product of the gains of this group and its parents.
    [[nodiscard]] float ChainGain() const;

private:
    friend class AudioMixer;
    std::string name_;
    AudioMixer* mixer_ = nullptr;
    AudioMixerGroup* parent_ = nullptr;
    float volumeDb_ = 0.0f;
};

/// A mixer asset: a tree of groups and exposed float parameters, each of which is the level (in
/// dB) of one group. Content form (content/audio/*.mixer.json):
///   {"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volumeDb": 0}],
///    "exposed": [{"name": "MusicVolume", "group": "Music"}]}
/// Sources and other content refer to a group as "<mixer file>#<group name>".
class AudioMixer {
public:
    /// The mixer a JSON document describes; null when it has errors, every one of them added to
    /// report under `file`.
    [[nodiscard]] static std::shared_ptr<AudioMixer> Parse(const ContentValue& json, const std::string& file,
                                                           ContentReport& report);
    /// The mixer file at a content path; null with `error` (every error of the file) when it
    /// cannot be read or has errors. The content database's loader of mixers.
    [[nodiscard]] static std::shared_ptr<AudioMixer> Load(ContentDatabase& db, const std::string& path,
                                                          std::string& error);
    /// The group a "<mixer file>#<group name>" path names, sharing the mixer's lifetime; null with
    /// `error` when the path, the mixer or the group is wrong. The loader of mixer groups.
    [[nodiscard]] static std::shared_ptr<AudioMixerGroup> LoadGroup(ContentDatabase& db, const std::string& path,
                                                                    std::string& error);

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Name of the mixer (its file name without extensions).
    [[nodiscard]] const std::string& Name() const { return name_; }
    /// A group by name; nullptr when there is none.
    [[nodiscard]] AudioMixerGroup* FindGroup(std::string_view name) const;
    [[nodiscard]] std::vector<AudioMixerGroup*> Groups() const;

    /// Sets an exposed parameter (dB, clamped as group levels are); false, with a warning, for an
    /// unknown name or a value that is not a number.
    bool SetFloat(std::string_view parameter, float db);
    /// The current value of an exposed parameter; nullopt for an unknown name.
    [[nodiscard]] std::optional<float> GetFloat(std::string_view parameter) const;
    [[nodiscard]] std::vector<std::string> ExposedParameters() const;

private:
    struct Exposed {
        std::string name;
        AudioMixerGroup* group = nullptr;
    };
    AudioMixer() = default;
    [[nodiscard]] const Exposed* FindExposed(std::string_view name) const;

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Exposed> exposed_;
};

} // namespace Platform
