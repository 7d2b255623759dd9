#pragma once

#include <memory>
#include <vector>

namespace Platform {
class AudioClip;
class AudioMixerGroup;
class Transform;
} // namespace Platform

namespace Tovanel::Framework {

class ManagedAudio;

/// The pool every sound and music track plays through. A request takes the source released
/// longest ago, or makes a new scene object when none is free; a non-looping source comes back
/// by itself once its clip has ended, so short sounds do not create objects each time.
///
/// The lists only refer to the sources; the scene graph owns them. A source is in at most one
/// list, and a destroyed source leaves its list at once (see ManagedAudio::OnDestroy).
class AudioManager {
public:
    AudioManager() = delete;

    /// A playing source with the clip under parentObject (its local origin). A null mixer group
    /// keeps the group a reused source had.
    static ManagedAudio& RequestAudio(std::shared_ptr<Platform::AudioClip> myClip, Platform::Transform* parentObject,
                                      bool looping, float volume,
                                      std::shared_ptr<Platform::AudioMixerGroup> mixerGroup);
    /// Moves a source in use to the end of the free list; any other source is ignored.
    static void ReleaseSource(ManagedAudio& source);
    /// Forgets a source whose scene object is being destroyed.
    static void AudioDestroyed(ManagedAudio& source);

    /// Sources ready for reuse, the one released first at the front.
    static std::vector<ManagedAudio*> freeAudioSources;
    /// Sources handed out and not yet returned, in the order they were handed out.
    static std::vector<ManagedAudio*> usedAudioSources;
};

} // namespace Tovanel::Framework
