/*
 * Takes one platform source through repeated uses: Setup once, AsignAudio for each use, Reset to
 * hand it back. Non-looping playback and fades both rely on OnUpdate, which compares game time
 * with deathTime and moves the volume, so starting either one registers for frame ticks. Reset and
 * the end of a looping source's fade drop that registration.
 */
#include "framework/audio/ManagedAudio.h"

#include "framework/audio/AudioManager.h"
#include "framework/core/PrefabManager.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>

namespace Tovanel::Framework {

double ManagedAudio::GameTime() const { return GetEngine().GetTime().TimeSeconds(); }

void ManagedAudio::Setup() {
    myAudioSource = &GetGameObject().AddComponent<Platform::AudioSource>();
    GetGameObject().SetName("AudioSource");
}

void ManagedAudio::AsignAudio(std::shared_ptr<Platform::AudioClip> myClip, Platform::Transform* parentObject,
                              bool looping, float volume, std::shared_ptr<Platform::AudioMixerGroup> mixerGroup) {
    if (mixerGroup) myAudioSource->SetOutput(std::move(mixerGroup));
    // Name and length are read before the clip is moved into the platform source, because myClip
    // is empty afterwards.
    const std::string clipName = myClip ? myClip->Name() : std::string();
    const double clipLength = myClip ? myClip->LengthSeconds() : 0.0;
    myAudioSource->SetClip(std::move(myClip));
    myAudioSource->Play();
    useLooping = looping;
    myAudioSource->SetLoop(looping);
    myAudioSource->SetVolume(volume);
    GetTransform().SetParent(parentObject, false);
    GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    GetGameObject().SetName("AudioSource '" + clipName + "'");
    if (!looping) {
        // A 2 s clip started at game time 10 gets deathTime 12. Without a clip the length is 0, so
        // the source goes back on the first tick with a later time.
        deathTime = GameTime() + clipLength;
        RegisterUpdate();
    }
}

float ManagedAudio::ClipLenght() const {
    const auto& clip = myAudioSource->GetClip();
    return clip ? static_cast<float>(clip->LengthSeconds()) : 0.0f;
}

float ManagedAudio::ClipTime() const { return static_cast<float>(myAudioSource->GetTime()); }

float ManagedAudio::Volume() const { return myAudioSource->GetVolume(); }

void ManagedAudio::SetVolume(float volume, bool fading, float fadingSpeedSeconds) {
    if (fading) {
        StartFade(volume, fadingSpeedSeconds);
        return;
    }
    myAudioSource->SetVolume(volume);
}

void ManagedAudio::StartFade(float goalVolume, float fadingSpeedSeconds) {
    if (isFading) {
        // With a fade from 0 to 1 now at 0.4, a new goal of 0 first jumps to 1, then fades from 1
        // to 0.
        myAudioSource->SetVolume(fadeGoalVolume);
    } else if (goalVolume == myAudioSource->GetVolume()) {
        return;
    }
    fadeTime = 0.0;
    fadeStartVolume = myAudioSource->GetVolume();
    fadeGoalVolume = goalVolume;
    fadingSpeed = fadingSpeedSeconds;
    isFading = true;
    RegisterUpdate();
}

void ManagedAudio::SetTime(float time) { myAudioSource->SetTime(time); }

void ManagedAudio::SetRunning(bool isRunning) {
    if (isRunning) {
        myAudioSource->UnPause();
    } else {
        myAudioSource->Pause();
    }
}

void ManagedAudio::StartDestruction(float lifeTime) {
    // Replaces the clip's end time, so it can shorten or extend the stay. OnUpdate tests
    // useLooping first, so a looping source ignores it.
    deathTime = GameTime() + lifeTime;
    RegisterUpdate();
}

void ManagedAudio::OnUpdate() {
    if (!useLooping && GameTime() > deathTime) Reset();
    if (!isFading) return;
    // A zero duration ends the fade at once instead of dividing by zero.
    fadeTime =
        fadingSpeed > 0.0f ? fadeTime + static_cast<double>(GetEngine().GetTime().DeltaSeconds()) / fadingSpeed : 1.0;
    // fadeTime is the finished share of the fade: at 2 s duration a 0.5 s frame adds 0.25. The
    // last step may pass 1, hence the clamp. From 0.2 to 1.0, a share of 0.5 gives 0.6.
    const float t = static_cast<float>(std::clamp(fadeTime, 0.0, 1.0));
    myAudioSource->SetVolume(fadeStartVolume + (fadeGoalVolume - fadeStartVolume) * t);
    if (fadeTime >= 1.0) {
        myAudioSource->SetVolume(fadeGoalVolume);
        isFading = false;
        // A non-looping source stays registered, since its end time is still checked on each tick.
        if (useLooping) UnregisterUpdate();
    }
}

void ManagedAudio::Reset() {
    myAudioSource->Stop();
    PrefabManager* registry = PrefabManager::Instance();
    GetTransform().SetParent(registry ? &registry->GetTransform() : nullptr, false);
    GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    AudioManager::ReleaseSource(*this);
    UnregisterUpdate();
}

void ManagedAudio::OnDestroy() {
    // The pool holds raw pointers, so the source must leave its list before its memory goes.
    AudioManager::AudioDestroyed(*this);
    TearDownListeners();
}

} // namespace Tovanel::Framework
