/*
 * Keeps the two static lists in step: a request takes the front of the free list or builds a new
 * scene object, a release appends to that list's end, and a destroyed source is dropped from
 * whichever list holds it.
 */
#include "framework/audio/AudioManager.h"

#include "framework/audio/ManagedAudio.h"

#include "platform/engine/Engine.h"

#include <algorithm>

namespace Tovanel::Framework {

std::vector<ManagedAudio*> AudioManager::freeAudioSources;
std::vector<ManagedAudio*> AudioManager::usedAudioSources;

namespace {
// Keeps the order of the remaining entries; false means the source was not in the list.
bool Erase(std::vector<ManagedAudio*>& list, ManagedAudio* source) {
    auto it = std::find(list.begin(), list.end(), source);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
} // namespace

ManagedAudio& AudioManager::RequestAudio(std::shared_ptr<Platform::AudioClip> myClip, Platform::Transform* parentObject,
                                         bool looping, float volume,
                                         std::shared_ptr<Platform::AudioMixerGroup> mixerGroup) {
    if (freeAudioSources.empty()) {
        Platform::GameObject& object = Platform::Engine::Current().CreateGameObject("AudioSource");
        auto& source = object.AddComponent<ManagedAudio>();
        // Setup must come first: AsignAudio uses the platform source that it adds.
        source.Setup();
        source.AsignAudio(std::move(myClip), parentObject, looping, volume, std::move(mixerGroup));
        usedAudioSources.push_back(&source);
        return source;
    }
    ManagedAudio& source = *freeAudioSources.front();
    source.AsignAudio(std::move(myClip), parentObject, looping, volume, std::move(mixerGroup));
    usedAudioSources.push_back(&source);
    freeAudioSources.erase(freeAudioSources.begin());
    return source;
}

void AudioManager::ReleaseSource(ManagedAudio& source) {
    // A second release stops here, so one source cannot enter the free list twice and be handed to
    // two callers.
    if (!Erase(usedAudioSources, &source)) return;
    freeAudioSources.push_back(&source);
}

void AudioManager::AudioDestroyed(ManagedAudio& source) {
    if (!Erase(usedAudioSources, &source)) Erase(freeAudioSources, &source);
}

} // namespace Tovanel::Framework
