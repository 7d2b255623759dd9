#pragma once

#include "game/hints/HintTargets.h"

#include "framework/core/MonoListener.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Vec3.h"
#include "platform/render/SpriteRenderer.h"

#include <vector>

namespace Tovanel::ILVO {

/// The firefly hint (content type "HintManagerFirefly"): without a button, a firefly flies in by
/// itself some time after play starts, hovers over one spot that needs attention (the same
/// choice as the hint button's), flies off to a hiding place on a circle around the world
/// origin and comes back after a while for the next spot. Its sprites face the way it flies.
/// All timing runs on scaled game time, so it stands still while the game is paused.
class HintManagerFirefly final : public Framework::MonoListener {
public:
    /// Its state runs ahead of the pointers of the same load, so that it hears them register.
    static constexpr int kExecutionOrder = -10;

    enum class HintState { INACTIVE = 0, SLEEP = 1, WAITING = 2, GOTOHINT = 3, STAYINGATHINT = 4, LEAVEHINT = 5 };

    void Awake() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnGameStateChanged(const void* sender, const Framework::GameStateEventArgs& e) override;

    [[nodiscard]] HintState State() const { return myHintState; }
    [[nodiscard]] IHint* CurrentHint() const { return currentHint.Get(); }
    [[nodiscard]] Platform::Vec3 CurrentHiddenPos() const { return currentHiddenPos; }
    [[nodiscard]] const HintPointerList& ManualHints() const { return manualHints; }
    [[nodiscard]] static const char* StateName(HintState state);

    float hintMoveSpeed = 3.0f;
    float disappearSaveRadius = 14.0f;
    float initialSleepTime = 4.0f;
    float timeToStart = 2.0f;
    float timeAtHintPos = 3.0f;
    Platform::Handle<Platform::GameObject> hintVisualContainer;
    std::vector<Platform::Handle<Platform::SpriteRenderer>> switchSprites;
    Platform::Handle<Platform::GameObject> hintObject;

    static void Describe(Platform::Fields<HintManagerFirefly>& f);

private:
    void OnNewHint(const void* sender, const HintPointer::NewHintArgs& e);
    void ResetHint();
    void InitialWait();
    void StartRunning();
    void StartHint();
    void GoToHint();
    void StartLeaving();
    void LeaveHint();
    bool MoveTowards(Platform::Vec3 goalPos, float speedModifier);
    void SwitchSprites(bool isPositiveScale);
    [[nodiscard]] Platform::Vec3 GetRandomHiddenPos();
    void ShowVisuals(bool show);
    [[nodiscard]] double Now() const;
    [[nodiscard]] bool Elapsed(float seconds) const { return Now() > stateStartTime + seconds; }

    HintPointerList manualHints;
    double stateStartTime = 0.0;
    HintState myHintState = HintState::INACTIVE;
    HintHandle currentHint;
    Platform::Vec3 currentHiddenPos;
};

} // namespace Tovanel::ILVO
