#pragma once

#include "game/puzzle/QuestObjectView.h"

#include "framework/core/MonoListener.h"

#include <memory>

namespace Platform {
class AudioClip;
class AudioMixerGroup;
template <class T>
class Fields;
} // namespace Platform

namespace Tovanel::ILVO {

class IQuestObject;

/// The game's soft sounds (content type "SoundEffects"): a piece picked up, a piece reaching
/// its goal, a card pulled out of the collection and a level cleared, each played once through
/// the audio pool on the "output" group, so that they follow the volume settings. It listens to
/// the pieces' and the registry's events and watches what the input manager holds; it lives as
/// long as its scene object (the game manager's tree, which survives scene loads).
class SoundEffects final : public Framework::MonoListener {
public:
    static void Describe(Platform::Fields<SoundEffects>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    std::shared_ptr<Platform::AudioClip> pickUp;
    std::shared_ptr<Platform::AudioClip> goalReached;
    std::shared_ptr<Platform::AudioClip> cardPulled;
    std::shared_ptr<Platform::AudioClip> levelCleared;
    /// A piece that cannot move yet was touched; played softer than the others.
    std::shared_ptr<Platform::AudioClip> resisted;
    std::shared_ptr<Platform::AudioMixerGroup> output;
    float volume = 1.0f;

private:
    void Play(const std::shared_ptr<Platform::AudioClip>& clip, float gain = 1.0f) const;
    void OnStateChanged(const void* sender, const QuestObjectView::StateChangedArgs& e);
    void OnLevelCleared();
    void OnResisted(const void* sender);
    [[nodiscard]] static IQuestObject* HeldNow();

    const IQuestObject* lastHeld = nullptr;
};

} // namespace Tovanel::ILVO
