/*
 * Gathers particles at the hint button during play and spends them on one target at a time. Game
 * states switch the frame update on and off; the update moves the gather point, adds bursts and,
 * while the button is held, calls SendParticle. That passes through StartHint, which picks the
 * target with PressTarget, lets GrowHint raise the target's step once per press, and sends waiting
 * particles off. ResetHints is the common way back to an empty, inactive manager.
 */
#include "game/hints/HintManager.h"

#include "game/hints/HintGuide.h"
#include "game/hints/HintMove.h"
#include "game/puzzle/QuestObjectView.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <string>

namespace Tovanel::ILVO {
namespace {
using Framework::GameState;

// NONE when there is no manager yet, which OnUpdate treats like any state outside play: nothing
// gathers and nothing is sent.
GameState CurrentState() {
    auto* manager = Framework::GameManagerView::Instance();
    return manager && manager->GameStateManager() ? manager->GameStateManager()->CurrentGameState() : GameState::NONE;
}
} // namespace

void HintManager::Describe(Platform::Fields<HintManager>& f) {
    f.Field("hintCollectionRate", &HintManager::hintCollectionRate)
        .Field("newHintsPerBurst", &HintManager::newHintsPerBurst)
        .Field("hintReleaseRate", &HintManager::hintReleaseRate)
        .Field("maxHintParticles", &HintManager::maxHintParticles)
        .Field("hintPrefab", &HintManager::hintPrefab)
        .Field("particleParent", &HintManager::particleParent)
        .Field("ghostFinger", &HintManager::ghostFinger)
        .Method("TriggerPointerDown", &HintManager::TriggerPointerDown)
        .Method("TriggerPointerUp", &HintManager::TriggerPointerUp)
        .Method("SendParticle", &HintManager::SendParticle);
}

void HintManager::Awake() {
    ResetHints();
    HintPointer::OnNewHint.Add<&HintManager::OnNewHint>(this);
    currentCollectionRate = 0.0f;
    myButton = GetComponent<Platform::Button>();
    // Comes last, so that a state change finds the button handle already set.
    RegisterGameState();
}

void HintManager::OnDestroy() {
    // The event holds a binding to this object, so it must be undone before the object goes.
    HintPointer::OnNewHint.Remove<&HintManager::OnNewHint>(this);
    MonoListener::OnDestroy();
}

void HintManager::OnNewHint(const void*, const HintPointer::NewHintArgs& e) { AddManualHint(manualHints, e.Value()); }

void HintManager::OnGameStateChanged(const void*, const Framework::GameStateEventArgs& e) {
    const GameState state = e.Value();
    // The credits card, the cleared card and the end have no hints to give: the jar is not drawn
    // on them, faded or not. Its pictures are switched off rather than its object, which must go
    // on hearing the states.
    const bool noHints =
        state == GameState::CREDITS || state == GameState::LEVEL_CLEARED || state == GameState::GAME_WON;
    // The list doubles as the "already hidden" flag: going straight from the cleared card to the
    // credits keeps the pictures noted the first time.
    if (noHints && hiddenForCredits.empty()) {
        for (Platform::Graphic* graphic : GetGameObject().GetComponentsInChildren<Platform::Graphic>()) {
            // Pictures that were already off are not noted, so they stay off when the others
            // return.
            if (!graphic->IsEnabled()) continue;
            graphic->SetEnabled(false);
            hiddenForCredits.emplace_back(graphic);
        }
    } else if (!noHints) {
        for (const auto& graphic : hiddenForCredits) {
            if (Platform::Graphic* shown = graphic.Get()) shown->SetEnabled(true);
        }
        hiddenForCredits.clear();
    }
    if (state == GameState::MAIN_PHASE || state == GameState::PAUSE || state == GameState::STORY_SCREEN) {
        // Already active means coming back from a pause or story screen: the waiting particles,
        // the last target and the steps are kept, and the update is not registered a second time.
        if (isActive) {
            CheckButtonActive();
        } else {
            isActive = true;
            RegisterUpdate();
        }
        return;
    }
    ResetHints();
}

// Kills only the particles still waiting; those sent off have left the list and end by themselves.
// The update stops here too, so gathering begins again only with the next change to play, pause or
// story screen. lastReleaseTime is kept, so a reset does not shorten the wait between releases.
void HintManager::ResetHints() {
    currentCollectionRate = 0.0f;
    buttonPressed = false;
    for (std::size_t i = allHintParticles.size(); i-- > 0;) {
        if (HintParticle* particle = allHintParticles[i].Get()) particle->InstaKill();
    }
    allHintParticles.clear();
    manualHints.clear();
    steps.clear();
    lastTarget = {};
    lastStep = 0;
    newPress = false;
    UnregisterUpdate();
    isActive = false;
    Platform::Log::Info("Hint resetting");
}

void HintManager::OnUpdate() {
    FollowButton();
    if (CurrentState() != GameState::MAIN_PHASE) return;
    currentCollectionRate += GetEngine().GetTime().DeltaSeconds();
    // The limit is checked once per burst, not per particle: bursts of 5 under a limit of 15 give
    // 5, 10, 15, and under a limit of 12 also end at 15. The timer runs on while the jar is full,
    // so after a long wait a release is refilled on the next frame.
    if (currentCollectionRate > hintCollectionRate && static_cast<int>(allHintParticles.size()) < maxHintParticles) {
        for (int i = 0; i < newHintsPerBurst; ++i) AddNewParticle();
    }
    if (buttonPressed) SendParticle();
}

Platform::Transform& HintManager::ParticleParent() const {
    Platform::Transform* parent = particleParent.Get();
    return parent ? *parent : GetTransform();
}

Platform::Vec3 HintManager::GatherPoint() const {
    auto* rect = GetComponent<Platform::RectTransform>();
    const Platform::Camera* camera = Platform::Camera::Main();
    // Falls back to where the parent already is, which makes FollowButton leave it in place.
    if (!rect || !camera || !particleParent) return ParticleParent().Position();
    Platform::Vec2 corners[4];
    rect->WorldCorners(corners);
    // The middle of two opposite corners is the centre, wherever the control's pivot lies.
    const Platform::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    Platform::Vec3 world = camera->ScreenToWorld(Platform::Vec3(centre));
    world.z = 0.0f;
    return world;
}

void HintManager::FollowButton() {
    if (Platform::Transform* parent = particleParent.Get()) parent->SetPosition(GatherPoint());
}

void HintManager::AddNewParticle() {
    if (!hintPrefab) {
        Platform::Log::Error("No hint particle template set on: " + Name());
        return;
    }
    Platform::Transform& parent = ParticleParent();
    Platform::GameObject* instance =
        Platform::Instantiate(*hintPrefab, parent.Position(), Platform::Quat::Identity(), &parent);
    if (!instance) return;
    if (HintParticle* particle = instance->GetComponent<HintParticle>()) {
        allHintParticles.emplace_back(particle);
        // Restarts the wait only once a particle has really joined the list.
        currentCollectionRate = 0.0f;
    } else {
        Platform::Log::Error("Tried to get HintParticle, but there was none on: " + instance->Name());
        // Without the component it would never enter the list, and ResetHints could not clear it
        // away.
        GetEngine().DestroyImmediate(*instance);
    }
    CheckButtonActive();
}

void HintManager::CheckButtonActive() {
    if (Platform::Button* button = myButton.Get()) button->SetInteractable(!allHintParticles.empty());
}

void HintManager::SendParticle() {
    auto* manager = Framework::GameManagerView::Instance();
    const std::string level = manager && manager->CurrentLevel() ? manager->CurrentLevel()->AssetName() : std::string();
    Platform::Services().Analytics().CustomEvent("HelpRequested", {{"Level", level}});
    const double now = GetEngine().GetTime().TimeSeconds();
    // With a rate of 1, a release at 10.0 s blocks the next until just after 11.0 s; the event
    // above is still sent on the frames between.
    if (now > lastReleaseTime + hintReleaseRate) {
        StartHint();
        lastReleaseTime = now;
        CheckButtonActive();
    }
}

IHint* HintManager::PressTarget() {
    // Within a press, and from one press to the next, a target that still needs a hint stays.
    if (IHint* last = lastTarget.Get(); last && last->IsHinting()) {
        (void)GetAllManualHints(manualHints); // prunes finished pointers as a fresh choice does
        return last;
    }
    return ChooseHintTarget(manualHints);
}

void HintManager::GrowHint(IHint& target) {
    // Steps belong to a target, so going back to an earlier one continues its count instead of
    // starting over.
    auto it = std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s.first.Get() == &target; });
    if (it == steps.end()) {
        steps.emplace_back(MakeHintHandle(&target), 0);
        it = steps.end() - 1;
    }
    // Stops at kLastStep: presses one to four on the same target give 1, 2, 3, 3.
    it->second = std::min(it->second + 1, kLastStep);
    lastStep = it->second;
    // The piece whose move is shown: the target itself, or the piece a pointer hints for.
    auto* piece = dynamic_cast<QuestObjectView*>(&target);
    if (!piece) {
        // A pointer without a piece behind it leaves this null: the press still counts and is
        // logged, but no guide is drawn.
        if (auto* pointer = dynamic_cast<HintPointer*>(&target))
            piece = dynamic_cast<QuestObjectView*>(pointer->MyHint());
    }
    Platform::Log::Info("Hint step " + std::to_string(lastStep) + " for " +
                        (piece ? piece->LogName() : HintText(&target)));
    if (lastStep < 2) return;
    auto* manager = Framework::GameManagerView::Instance();
    Platform::GameObject* level = manager ? manager->LevelObject() : nullptr;
    if (!piece || !level) return;
    (void)HintGuide::Create(level->GetTransform(), HintMove::Of(*piece), lastStep >= 3 ? ghostFinger : nullptr);
}

void HintManager::StartHint() {
    IHint* target = PressTarget();
    if (!target) {
        ResetHints();
        return;
    }
    lastTarget = MakeHintHandle(target);
    // Holding the button releases burst after burst, but only the first one after a press raises
    // the step. The flag waits for a release, so a press made too early counts when one is due.
    if (newPress) {
        newPress = false;
        GrowHint(*target);
    }
    if (newHintsPerBurst <= 0) return;
    // Takes the newest first and removes each before sending it, so the list holds only waiting
    // particles. A handle whose particle is already gone still uses up one place in the burst.
    for (int i = 0; i < newHintsPerBurst && !allHintParticles.empty(); ++i) {
        Platform::Handle<HintParticle> newest = allHintParticles.back();
        allHintParticles.pop_back();
        if (HintParticle* particle = newest.Get()) particle->SetGoal(target);
    }
}

} // namespace Tovanel::ILVO
