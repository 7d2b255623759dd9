#pragma once

#include "platform/audio/AudioMixer.h"

#include <array>
#include <string>

namespace Tovanel::ILVO {

/// One volume the player sets: the preference key it is kept under (a level in dB), the mixer's
/// exposed parameter it sets, its level on a first start and its name in log lines.
struct VolumeChannel {
    std::string preferenceKey;
    std::string mixerParameter;
    float defaultDb;
    std::string logName;
};

/// The player's volumes, kept in the preference store in dB, and the slider scale shown for
/// them. The stored levels reach the mixer when the audio starts, before any sound plays.
class StoredVolumes {
public:
    StoredVolumes() = delete;

    static const VolumeChannel& Music();
    static const VolumeChannel& Vocals();
    static const VolumeChannel& Effects();
    /// Music, vocals and effects, in that order.
    static const std::array<const VolumeChannel*, 3>& All();

    /// The stored level of a channel in dB (its default when nothing is stored).
    [[nodiscard]] static float LoadDb(const VolumeChannel& channel);
    static void StoreDb(const VolumeChannel& channel, float db);
    /// Sets every channel's mixer parameter to its stored level.
    static void ApplyAll(Platform::AudioMixer& mixer);

    /// Slider position (0 .. 1) to a level in dB on a perceptual curve: the gain grows with the
    /// square of the position (half way is -12 dB), so every part of the slider is audible and
    /// changes the loudness evenly; 0 is silence, 1 is 0 dB.
    [[nodiscard]] static float SliderToDb(float position);
    /// The inverse: where a stored level stands on the slider.
    [[nodiscard]] static float DbToSlider(float db);
};

} // namespace Tovanel::ILVO
