/*
 * Plays a controller's clips by writing sampled values to transforms, colours and active flags.
 * Update passes the frame time to Advance, which either takes a transition or moves the state's
 * clock, and Apply then samples each track at that clock. Enter only sets the state and resets the
 * clock, so after Awake or SetController no pose is written until Advance or Play runs.
 */
#include "platform/render/Animator.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/ColorTarget.h"
#include "platform/services/Log.h"

namespace Platform {
namespace {
// Linear between the keys around t; before the first and after the last key the end value holds.
AnimationKey Sample(const AnimationTrack& track, float t) {
    // The track must have at least one key; Apply skips empty tracks before calling this.
    const auto& keys = track.keys;
    if (t <= keys.front().time) return keys.front();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // The strict comparison makes b later than a, so the division below never sees 0. With
        // keys at 0, 1, 1, 2 and t = 1, the second key at 1 is used, which gives an instant jump.
        if (t < keys[i].time) {
            const AnimationKey& a = keys[i - 1];
            const AnimationKey& b = keys[i];
            // An on/off value holds until the next key; a blend such as 0.5 would count as on.
            if (track.property == AnimatedProperty::Active) return a;
            float u = (t - a.time) / (b.time - a.time);
            AnimationKey k;
            k.time = t;
            k.vector = Vec3::LerpUnclamped(a.vector, b.vector, u);
            k.color = Rgba::Lerp(a.color, b.color, u);
            return k;
        }
    }
    return keys.back();
}
} // namespace

void Animator::Describe(Fields<Animator>& f) {
    f.Field("controller", &Animator::controller_)
        .Field("speed", &Animator::speed_)
        .Field("unscaledTime", &Animator::unscaledTime_)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger);
}

void Animator::Awake() {
    // A state already entered, for example by Play, is kept.
    if (controller_ && state_.empty()) Enter(controller_->DefaultState());
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    triggers_.clear();
    state_.clear();
    if (controller_) Enter(controller_->DefaultState());
}

void Animator::SetTrigger(const std::string& name) {
    if (!controller_ || !controller_->HasTrigger(name)) {
        Log::Warning("Animator on " + Name() + " has no trigger \"" + name + "\"");
        return;
    }
    triggers_.insert(name);
}

bool Animator::Play(const std::string& stateName) {
    if (!controller_ || !controller_->FindState(stateName)) return false;
    Enter(stateName);
    Apply();
    return true;
}

void Animator::Enter(const std::string& state) {
    state_ = state;
    stateTime_ = 0.0f;
}

void Animator::Update() {
    const Time& time = GetEngine().GetTime();
    Advance(unscaledTime_ ? time.UnscaledDeltaSeconds() : time.DeltaSeconds());
}

void Animator::Advance(float seconds) {
    if (!controller_) return;
    if (state_.empty()) Enter(controller_->DefaultState());
    for (const auto& t : controller_->Transitions()) {
        // "*" leaves any state but the transition's own target, so it cannot restart the state it
        // leads to.
        bool fromHere = t.from == state_ || (t.from == "*" && t.to != state_);
        // The trigger is erased only when the transition starts from here; otherwise it stays set
        // for a later state. Among several matches the first listed wins.
        if (fromHere && triggers_.erase(t.trigger) > 0) {
            Enter(t.to);
            Apply();
            return;
        }
    }
    stateTime_ += seconds * speed_;
    const AnimatorState* state = controller_->FindState(state_);
    if (state && state->clip >= 0) {
        const AnimationClip& clip = controller_->Clips()[static_cast<std::size_t>(state->clip)];
        // Time past the end is dropped: at length 1, a clock going from 0.95 to 1.05 shows the
        // pose at 1 and the next state starts at 0. A looping clip never gets here.
        if (!clip.loop && stateTime_ >= clip.length && !state->next.empty()) {
            // Show the clip's last pose, then hand over to the follow-up state.
            stateTime_ = clip.length;
            // Must come before Enter, since targets the next clip does not animate keep this last
            // pose.
            Apply();
            Enter(state->next);
        }
    } else if (state && !state->next.empty()) {
        // A state without a clip lasts a single Advance.
        Enter(state->next);
    }
    Apply();
}

void Animator::Apply() {
    const AnimatorState* state = controller_ ? controller_->FindState(state_) : nullptr;
    if (!state || state->clip < 0) return;
    const AnimationClip& clip = controller_->Clips()[static_cast<std::size_t>(state->clip)];
    float t = stateTime_;
    // Only the sampling time wraps, so 5 seconds into a 2 second loop samples at 1 while
    // stateTime_ keeps growing. The length check avoids fmod by 0, which gives NaN.
    if (clip.loop && clip.length > 0.0f) t = std::fmod(t, clip.length);
    for (const auto& track : clip.tracks) {
        if (track.keys.empty()) continue;
        Transform* target = track.path.empty() ? &GetTransform() : GetTransform().Find(track.path);
        if (!target) continue;
        AnimationKey k = Sample(track, t);
        switch (track.property) {
        case AnimatedProperty::Position: target->SetLocalPosition(k.vector); break;
        case AnimatedProperty::Rotation: target->SetLocalEulerAngles(k.vector); break;
        case AnimatedProperty::Scale: target->SetLocalScale(k.vector); break;
        case AnimatedProperty::Color:
            if (auto* c = target->GetGameObject().GetComponent<ColorTarget>()) c->SetColor(k.color);
            break;
        case AnimatedProperty::Alpha:
            if (auto* c = target->GetGameObject().GetComponent<ColorTarget>()) {
                // Starts from the current colour so that only alpha changes; a colour track listed
                // later overwrites this alpha.
                Rgba colour = c->GetColor();
                colour.a = k.vector.x;
                c->SetColor(colour);
            }
            break;
        case AnimatedProperty::Active: target->GetGameObject().SetActive(k.vector.x != 0.0f); break;
        }
    }
}

} // namespace Platform
