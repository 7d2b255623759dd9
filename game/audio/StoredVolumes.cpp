/*
 * Keeps each channel's level in the preferences, copies the levels into a mixer and converts
 * between dB and slider positions. Nothing is cached here: each load asks the preferences again,
 * and storing a level leaves the mixer as it was, so a change is heard only once it is set there
 * too.
 */
#include "game/audio/StoredVolumes.h"

#include "platform/services/PlatformServices.h"

#include <algorithm>
#include <cmath>

namespace Tovanel::ILVO {

namespace {
// Gain = position², so dB = 20·log10(position²).
constexpr float kDbPerDecadeOfPosition = 40.0f;
} // namespace

const VolumeChannel& StoredVolumes::Music() {
    static const VolumeChannel channel{"MusicVolume", "MusicVolume", 0.0f, "music"};
    return channel;
}

const VolumeChannel& StoredVolumes::Vocals() {
    // Vocals default to the floor level, so they stay silent until a higher level is stored.
    static const VolumeChannel channel{"VocalsVolume", "VocalsVolume", Platform::Decibels::kMinDb, "vocals"};
    return channel;
}

const VolumeChannel& StoredVolumes::Effects() {
    static const VolumeChannel channel{"EffectsVolume", "EffectsVolume", 0.0f, "effects"};
    return channel;
}

const std::array<const VolumeChannel*, 3>& StoredVolumes::All() {
    static const std::array<const VolumeChannel*, 3> channels{&Music(), &Vocals(), &Effects()};
    return channels;
}

float StoredVolumes::LoadDb(const VolumeChannel& channel) {
    return Platform::Services().Preferences().GetFloat(channel.preferenceKey, channel.defaultDb);
}

void StoredVolumes::StoreDb(const VolumeChannel& channel, float db) {
    Platform::Services().Preferences().SetFloat(channel.preferenceKey, db);
}

void StoredVolumes::ApplyAll(Platform::AudioMixer& mixer) {
    for (const VolumeChannel* channel : All()) {
        // A mixer without the channel's parameter has nothing to set (no warning at start-up).
        if (mixer.GetFloat(channel->mixerParameter)) (void)mixer.SetFloat(channel->mixerParameter, LoadDb(*channel));
    }
}

float StoredVolumes::SliderToDb(float position) {
    // The negated test sends NaN to the floor as well. Above it, 0.5 gives 40 * log10(0.5), about
    // -12 dB, and tiny positions whose result lies below the floor are raised to it.
    if (!(position > 0.0f)) return Platform::Decibels::kMinDb;
    const float db = kDbPerDecadeOfPosition * std::log10(std::min(position, 1.0f));
    return std::max(db, Platform::Decibels::kMinDb);
}

float StoredVolumes::DbToSlider(float db) {
    if (!(db > Platform::Decibels::kMinDb)) return 0.0f;
    // -20 dB gives 10^(-0.5), about 0.32; a level above 0 dB stands at 1.
    return std::clamp(std::pow(10.0f, db / kDbPerDecadeOfPosition), 0.0f, 1.0f);
}

} // namespace Tovanel::ILVO
