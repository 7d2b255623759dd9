#pragma once

#include "platform/engine/Component.h"
#include "platform/render/AnimatorController.h"

#include <memory>
#include <set>
#include <string>

namespace Platform {

template <class T>
class Fields;

/// Plays an animator controller on its object: starts in the default state, follows a
/// transition when its trigger is set (the trigger is used up), plays the state's clip on
/// scaled game time (or unscaled, for covers that fade while the game is paused), and moves
/// to the state's "next" state when a non-looping clip has ended. One transition at most per
/// frame. Content fields: "controller" (asset path), "speed", "unscaledTime". Bindable
/// methods: SetTrigger, ResetTrigger.
class Animator : public Component {
public:
    [[nodiscard]] const std::shared_ptr<AnimatorController>& Controller() const { return controller_; }
    /// Sets the controller and enters its default state.
    void SetController(std::shared_ptr<AnimatorController> controller);

    /// Sets a trigger until a transition uses it; an unknown trigger is logged and ignored.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    [[nodiscard]] bool IsTriggerSet(const std::string& name) const { return triggers_.contains(name); }

    /// The current state's name ("" before the first frame or without a controller).
    [[nodiscard]] const std::string& CurrentStateName() const { return state_; }
    [[nodiscard]] bool IsInState(const std::string& name) const { return state_ == name; }
    /// Seconds played in the current state.
    [[nodiscard]] float StateTime() const { return stateTime_; }
    /// Jumps to a state now (its clip from the start); false for an unknown name.
    bool Play(const std::string& stateName);

    [[nodiscard]] float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    void SetUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

    /// Advances by seconds (the engine calls this every frame with the frame time).
    void Advance(float seconds);

    void Awake() override;
    void Update() override;

    static void Describe(Fields<Animator>& f);

private:
    void Enter(const std::string& state);
    void Apply();

    std::shared_ptr<AnimatorController> controller_;
    std::set<std::string> triggers_;
    std::string state_;
    float stateTime_ = 0.0f;
    float speed_ = 1.0f;
    bool unscaledTime_ = false;
};

} // namespace Platform
