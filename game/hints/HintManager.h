#pragma once

#include "game/hints/HintParticle.h"
#include "game/hints/HintTargets.h"

#include "framework/core/MonoListener.h"

#include "platform/content/FieldReaders.h"
#include "platform/content/Template.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"

#include <memory>
#include <utility>
#include <vector>

namespace Platform {
class Graphic;
}

namespace Tovanel::ILVO {

/// The hint button's particle hints (content type "HintManager", on the hint button's object).
/// While a level is played, particles gather one burst at a time at the button; every frame the
/// button is held, "HelpRequested" goes to analytics and, at most once per hintReleaseRate, a
/// burst of the waiting particles flies to one target chosen as HintTargets.h describes. The
/// button is interactable exactly while particles wait.
///
/// Hints grow with each press of the button, per target: the first press on a target shows where
/// (the particles), the second also draws the kind of move over its piece (an arc with its
/// direction for a turn, an arrow for a slide, a carry or a card, a ring for a tap), the third
/// and later ones also play a ghost finger doing the move once. A press keeps to the target of
/// the press before while that one still needs a hint. Each press logs "Hint step <n> for
/// <name>".
///
/// The button is a screen-space control, while particles fly in the world: they are created at
/// the world point under the button and kept under `particleParent`, a world-space object of the
/// surviving tree that the manager holds under the button (its own transform when unset).
class HintManager final : public Framework::MonoListener {
public:
    /// The button went down / up (bound to the button's pointer events in the scene).
    void TriggerPointerDown() {
        buttonPressed = true;
        newPress = true;
    }
    void TriggerPointerUp() { buttonPressed = false; }
    /// One frame of a held button: the analytics event, then a release when one is due.
    void SendParticle();

    void Awake() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnGameStateChanged(const void* sender, const Framework::GameStateEventArgs& e) override;

    [[nodiscard]] bool IsActive() const { return isActive; }
    [[nodiscard]] bool ButtonPressed() const { return buttonPressed; }
    /// Particles waiting at the button, oldest first (destroyed ones read as null).
    [[nodiscard]] const std::vector<Platform::Handle<HintParticle>>& WaitingParticles() const {
        return allHintParticles;
    }
    [[nodiscard]] const HintPointerList& ManualHints() const { return manualHints; }
    /// The world point particles gather at.
    [[nodiscard]] Platform::Vec3 GatherPoint() const;
    /// The step the last press reached on its target (0 before the first).
    [[nodiscard]] int LastStep() const { return lastStep; }
    static constexpr int kLastStep = 3;

    float hintCollectionRate = 0.5f;
    int newHintsPerBurst = 5;
    float hintReleaseRate = 1.0f;
    int maxHintParticles = 15;
    std::shared_ptr<Platform::Template> hintPrefab;
    Platform::Handle<Platform::Transform> particleParent;
    /// The ghost finger of the third step (its pivot at the fingertip).
    std::shared_ptr<Platform::Sprite> ghostFinger;

    static void Describe(Platform::Fields<HintManager>& f);

private:
    void OnNewHint(const void* sender, const HintPointer::NewHintArgs& e);
    void ResetHints();
    void AddNewParticle();
    void CheckButtonActive();
    void StartHint();
    [[nodiscard]] IHint* PressTarget();
    void GrowHint(IHint& target);
    void FollowButton();
    [[nodiscard]] Platform::Transform& ParticleParent() const;

    HintPointerList manualHints;
    float currentCollectionRate = 0.0f;
    double lastReleaseTime = 0.0;
    std::vector<Platform::Handle<HintParticle>> allHintParticles;
    bool isActive = false;
    /// The jar's pictures switched off for the credits, the cleared card and the end.
    std::vector<Platform::Handle<Platform::Graphic>> hiddenForCredits;
    bool buttonPressed = false;
    bool newPress = false;
    int lastStep = 0;
    HintHandle lastTarget;
    std::vector<std::pair<HintHandle, int>> steps;
    Platform::Handle<Platform::Button> myButton;
};

} // namespace Tovanel::ILVO
