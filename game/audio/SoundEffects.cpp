/*
 * Turns game events into one-shot sounds. While enabled, it receives the static events of the
 * pieces and the level manager as callbacks, and finds pick-ups by comparing the held object with
 * the last one seen on each update. Both paths end in Play, which hands the chosen clip to the
 * audio pool.
 */
#include "game/audio/SoundEffects.h"

#include "game/input/InputManager.h"
#include "game/puzzle/LevelManager.h"

#include "framework/audio/AudioManager.h"
#include "framework/core/GameManagerView.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/content/Registration.h"
#include "platform/engine/Transform.h"

namespace Tovanel::ILVO {
void SoundEffects::Describe(Platform::Fields<SoundEffects>& f) {
    f.Field("pickUp", &SoundEffects::pickUp)
        .Field("goalReached", &SoundEffects::goalReached)
        .Field("cardPulled", &SoundEffects::cardPulled)
        .Field("levelCleared", &SoundEffects::levelCleared)
        .Field("resisted", &SoundEffects::resisted)
        .Field("output", &SoundEffects::output)
        .Field("volume", &SoundEffects::volume);
}

void SoundEffects::OnEnable() {
    QuestObjectView::OnStateChanged.Add<&SoundEffects::OnStateChanged>(this);
    LevelManager::OnLevelCleared.Add<&SoundEffects::OnLevelCleared>(this);
    QuestObjectView::OnResisted.Add<&SoundEffects::OnResisted>(this);
    // Starting from what is held now keeps an object taken before enabling from sounding as a
    // fresh pick-up on the first update.
    lastHeld = HeldNow();
    RegisterUpdate();
}

void SoundEffects::OnDisable() {
    // The events are static and can outlive this component, so a handler left behind would be
    // called on a destroyed object.
    QuestObjectView::OnStateChanged.Forget(this);
    LevelManager::OnLevelCleared.Forget(this);
    QuestObjectView::OnResisted.Forget(this);
    UnregisterUpdate();
}

IQuestObject* SoundEffects::HeldNow() {
    Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    InputManager* input = manager ? manager->Service<InputManager>() : nullptr;
    return input ? input->HeldObject() : nullptr;
}

void SoundEffects::OnUpdate() {
    // The input manager has no pick-up event; a newly held object is one.
    IQuestObject* held = HeldNow();
    if (held && held != lastHeld) Play(dynamic_cast<QuestObjectView*>(held) ? pickUp : cardPulled);
    // Stored on release too, as null, so that taking the same object again counts as new; the
    // stored pointer is only compared, never dereferenced.
    lastHeld = held;
}

void SoundEffects::OnStateChanged(const void* /*sender*/, const QuestObjectView::StateChangedArgs& e) {
    if (e.Value2().first) Play(goalReached);
}

void SoundEffects::OnLevelCleared() { Play(levelCleared); }

// A soft click: the resisting piece is not an event, only a sign.
void SoundEffects::OnResisted(const void* /*sender*/) { Play(resisted, 0.4f); }

// An unset clip means silence. With volume 0.5, a gain of 0.4 requests the clip at 0.2.
void SoundEffects::Play(const std::shared_ptr<Platform::AudioClip>& clip, float gain) const {
    if (!clip) return;
    Framework::AudioManager::RequestAudio(clip, &GetTransform(), false, volume * gain, output);
}

} // namespace Tovanel::ILVO
