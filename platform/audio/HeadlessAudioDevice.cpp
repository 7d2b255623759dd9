/*
 * Simulates playback without sound: each voice is a position that Advance moves and Settle wraps
 * or ends. Voices stay sorted by id, because ids rise and new ones go at the back, and Find relies
 * on that for its binary search. A voice that ends is removed, so an ended id and an unknown one
 * look the same to callers.
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

VoiceId HeadlessAudioDevice::Start(const VoiceDef& def) {
    Voice v;
    v.id = nextId_++;
    v.lengthSeconds = def.clip ? def.clip->LengthSeconds() : 0.0;
    v.loop = def.loop;
    v.volume = std::clamp(def.volume, 0.0f, 1.0f);
    v.position = std::max(0.0, def.startSeconds);
    // A voice that starts at its end is never stored, yet its id is returned; queries on it then
    // answer as for an ended voice.
    if (Settle(v)) voices_.push_back(v);
    return v.id;
}

// Returns false when the voice has ended, and the caller must then drop it. A 2-second clip at
// position 5 wraps to 1 when looping and ends otherwise.
bool HeadlessAudioDevice::Settle(Voice& v) {
    // Summed frame times can fall just short of the length through rounding, so a position within
    // the tolerance counts as the end.
    if (v.position + kEndToleranceSeconds < v.lengthSeconds) return true;
    if (!v.loop) return false;
    // Must come before fmod, which gives NaN for a length of 0.
    if (v.lengthSeconds <= 0.0) {
        v.position = 0.0; // an empty looping clip plays silence until stopped
        return true;
    }
    v.position = std::fmod(v.position, v.lengthSeconds);
    if (v.position + kEndToleranceSeconds >= v.lengthSeconds) v.position = 0.0;
    return true;
}

void HeadlessAudioDevice::Stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void HeadlessAudioDevice::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Find(voice)) v->paused = paused;
}

void HeadlessAudioDevice::SetLoop(VoiceId voice, bool loop) {
    // The position isn't touched, so a voice that stops looping plays on to the end of its current
    // pass.
    if (Voice* v = Find(voice)) v->loop = loop;
}

void HeadlessAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void HeadlessAudioDevice::Seek(VoiceId voice, double seconds) {
    Voice* v = Find(voice);
    if (!v || std::isnan(seconds)) return;
    v->position = std::clamp(seconds, 0.0, v->loop ? seconds : v->lengthSeconds);
    // Applies to paused voices too: seeking one to its end removes it without waiting for Advance.
    if (!Settle(*v)) Stop(voice);
}

bool HeadlessAudioDevice::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

bool HeadlessAudioDevice::IsLooping(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->loop;
}

double HeadlessAudioDevice::GetTime(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->position : 0.0;
}

float HeadlessAudioDevice::GetVolume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0.0f;
}

void HeadlessAudioDevice::Advance(double elapsedSeconds) {
    // Written as a negation so that NaN is refused along with 0 and negative times.
    if (!(elapsedSeconds > 0.0)) return;
    // The predicate moves the voices as it tests them; this works because erase_if calls it
    // exactly once per element.
    std::erase_if(voices_, [elapsedSeconds](Voice& v) {
        if (v.paused) return false;
        v.position += elapsedSeconds;
        return !Settle(v);
    });
}

HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) {
    return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) const {
    auto it =
        std::lower_bound(voices_.begin(), voices_.end(), voice, [](const Voice& v, VoiceId id) { return v.id < id; });
    return it != voices_.end() && it->id == voice ? &*it : nullptr;
}

} // namespace Platform
