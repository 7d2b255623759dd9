#pragma once

#include "platform/content/ContentReport.h"
#include "platform/content/ContentValue.h"
#include "platform/engine/Rgba.h"
#include "platform/engine/Vec3.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class ContentDatabase;

/// What a track of a clip drives on its target object.
enum class AnimatedProperty { Position, Rotation, Scale, Color, Alpha, Active };

/// One keyframe: a time in seconds and a value (xyz for position, scale and Euler rotation in
/// degrees; rgba for colour; x for alpha; x != 0 for active).
struct AnimationKey {
    float time = 0.0f;
    Vec3 vector;
    Rgba color;
};

/// A property of one object (path relative to the animator's object, "" for itself) over time.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys; // sorted by time
};

/// A small keyframed clip; values are linear between keys, active steps.
struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

struct AnimatorState {
    std::string name;
    int clip = -1; // index into clips, -1: a state that changes nothing
    std::string next; // entered when a non-looping clip has played to its end ("" stays)
};

/// Moves from a state ("*" for any other state) to a state when a trigger is set.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
};

/// The states, clips and trigger transitions an animator plays (a content asset, JSON):
///
///     {"defaultState": "Hidden",
///      "states": [{"name": "Hidden", "clip": "hidden"}, {"name": "FadeIn", "clip": "fadeIn", "next": "Shown"}, ...],
///      "transitions": [{"from": "*", "to": "FadeIn", "trigger": "FadeIn"}],
///      "clips": {"fadeIn": {"loop": false, "length": 0.5,
///                           "tracks": [{"path": "", "property": "alpha", "keys": [[0, 0], [0.5, 1]]}]}}}
///
/// Properties: position, scale ([x, y] or [x, y, z]), rotation (z degrees or [x, y, z]),
/// color ([r, g, b, a] or "#rrggbbaa"), alpha (a number), active (true/false). A clip's length
/// defaults to its last key.
class AnimatorController {
public:
    /// Reads a controller; every problem goes to report as "file: /pointer: what".
    [[nodiscard]] static std::shared_ptr<AnimatorController> Parse(const ContentValue& j, const std::string& file,
                                                                   ContentReport& report);
    [[nodiscard]] static std::shared_ptr<AnimatorController> Load(ContentDatabase& db, const std::string& path,
                                                                  std::string& error);

    [[nodiscard]] const std::string& DefaultState() const { return defaultState_; }
    [[nodiscard]] const std::vector<AnimatorState>& States() const { return states_; }
    [[nodiscard]] const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
    [[nodiscard]] const std::vector<AnimationClip>& Clips() const { return clips_; }
    /// The state of a name, or nullptr.
    [[nodiscard]] const AnimatorState* FindState(const std::string& name) const;
    /// True when some transition listens to the trigger.
    [[nodiscard]] bool HasTrigger(const std::string& trigger) const;

private:
    std::string defaultState_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<AnimationClip> clips_;
};

} // namespace Platform
