/*
 * Plays a randomly picked sound, either when PlaySound is called by its registered name or
 * repeatedly on a timer. Enabling the component with a positive intervalMax sets the first due
 * time and registers for updates; each update past that time plays a sound and draws the next.
 */
#include "game/audio/PlayRandomSound.h"

#include "framework/audio/AudioManager.h"
#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"

#include "platform/audio/AudioClip.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace Tovanel::ILVO {
void PlayRandomSound::Describe(Platform::Fields<PlayRandomSound>& f) {
    f.Field("allSounds", &PlayRandomSound::allSounds)
        .Field("intervalMin", &PlayRandomSound::intervalMin)
        .Field("intervalMax", &PlayRandomSound::intervalMax)
        .Method("PlaySound", &PlayRandomSound::PlaySound);
}

void PlayRandomSound::PlaySound() {
    if (allSounds.empty()) return;
    const int index = GetEngine().GetRandom().Range(0, static_cast<int>(allSounds.size()));
    Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    Framework::GameManagerView* manager = Framework::GameManagerView::Instance();
    Framework::AudioManager::RequestAudio(allSounds[static_cast<std::size_t>(index)],
                                          manager ? &manager->GetTransform() : nullptr, false, 1.0f,
                                          registry ? registry->musicMixer : nullptr);
}

void PlayRandomSound::OnEnable() {
    if (intervalMax <= 0.0f) return;
    ScheduleNext();
    RegisterUpdate();
}

void PlayRandomSound::OnDisable() { UnregisterUpdate(); }

void PlayRandomSound::OnUpdate() {
    // After a long frame one sound plays, and the next wait counts from now, so missed ones are
    // not made up.
    if (GetEngine().GetTime().TimeSeconds() < nextTime) return;
    PlaySound();
    ScheduleNext();
}

void PlayRandomSound::ScheduleNext() {
    // Swapped limits are tolerated: a minimum of 4 and a maximum of 2 give 2 for both. The floor
    // of 0.05 seconds prevents a sound on every frame.
    const float low = std::max(0.05f, std::min(intervalMin, intervalMax));
    const float high = std::max(low, intervalMax);
    nextTime = GetEngine().GetTime().TimeSeconds() + GetEngine().GetRandom().Range(low, high);
}

} // namespace Tovanel::ILVO
