#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

class AssetBundle;
class ContentDatabase;

/// How a clip's bytes are encoded.
enum class AudioEncoding { Wav, OggVorbis };

/// A sound: the encoded bytes of a WAV (PCM, float, A-law or mu-law) or Ogg Vorbis file, with
/// its name, sample rate, channel count and length read from the file once when it loads. The
/// samples themselves are decoded by the device that plays the clip, once per clip. Clips are
/// immutable and shared (std::shared_ptr) by every source that plays them.
class AudioClip {
public:
    /// A clip from the bytes of a WAV or Ogg Vorbis file. `sourceName` names the origin (file or
    /// bundle entry) in the error. Null, with `error` set, when the bytes are not such a file.
    [[nodiscard]] static std::shared_ptr<AudioClip> FromBytes(std::string bytes, std::string name,
                                                              std::string_view sourceName, std::string& error);
    /// A clip from a file, named after the file without its extension; null with `error` when the
    /// file is missing or not audio.
    [[nodiscard]] static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& path, std::string& error);
    /// The clip a bundle holds under an asset name (see AssetBundle::FindEntry), named `name`;
    /// null with `error` when the bundle has no such asset, it cannot be read or it is not audio.
    /// Logs nothing, so a worker thread may call it.
    [[nodiscard]] static std::shared_ptr<AudioClip> FromBundle(const AssetBundle& bundle, std::string_view name,
                                                               std::string& error);
    /// The clip at a content path, named after the file without its extension; null with `error`
    /// when the file is missing or not audio. The content database's loader of clips.
    [[nodiscard]] static std::shared_ptr<AudioClip> Load(ContentDatabase& db, const std::string& path,
                                                         std::string& error);

    /// Bytes whose Ogg page checksum was computed by this process so far (reading a clip's
    /// length checks a bounded number of pages however the file is made).
    [[nodiscard]] static std::uint64_t OggBytesChecksummed();

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    [[nodiscard]] const std::string& Name() const { return name_; }
    /// Length in seconds (frames / sample rate).
    [[nodiscard]] double LengthSeconds() const { return lengthSeconds_; }
    [[nodiscard]] int SampleRate() const { return sampleRate_; }
    [[nodiscard]] int Channels() const { return channels_; }
    /// Sample frames (one sample per channel) in the clip.
    [[nodiscard]] std::uint64_t FrameCount() const { return frames_; }
    [[nodiscard]] AudioEncoding Encoding() const { return encoding_; }
    /// The encoded file, as a device decodes it.
    [[nodiscard]] const std::string& Bytes() const { return bytes_; }

private:
    AudioClip() = default;

    std::string name_;
    std::string bytes_;
    AudioEncoding encoding_ = AudioEncoding::Wav;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::uint64_t frames_ = 0;
    double lengthSeconds_ = 0.0;
};

} // namespace Platform
