#pragma once

#include <chrono>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace Platform {

class AudioClip;

/// Decodes an Ogg Vorbis clip to the open SDL_mixer device's sample format a slice at a time, so
/// that long music can be decoded between frames where no worker thread can take it. The samples
/// are those SDL_mixer's own loader gives for the clip.
class ClipSliceDecoder {
public:
    /// The clip is held until the decoding is done.
    explicit ClipSliceDecoder(std::shared_ptr<const AudioClip> clip);
    ~ClipSliceDecoder();
    ClipSliceDecoder(const ClipSliceDecoder&) = delete;
    ClipSliceDecoder& operator=(const ClipSliceDecoder&) = delete;

    /// Decodes until the budget is spent, some samples at least; true once the clip is finished
    /// or has failed.
    bool Step(std::chrono::steady_clock::duration budget);
    /// Decodes what is left at once.
    void Finish() { (void)Step(std::chrono::steady_clock::duration::max()); }
    [[nodiscard]] bool Done() const { return done_; }
    /// The decoded sound, handed over once (freed with Mix_FreeChunk); null with a complaint
    /// naming the clip when it could not be decoded.
    [[nodiscard]] Mix_Chunk* Take(std::string& complaint);

private:
    struct Stream;
    bool Begin();
    void Fail(const std::string& why);
    void Complete();

    std::shared_ptr<const AudioClip> clip_;
    std::unique_ptr<Stream> stream_;
    Mix_Chunk* chunk_ = nullptr;
    std::string complaint_;
    bool begun_ = false;
    bool done_ = false;
};

} // namespace Platform
