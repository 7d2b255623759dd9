/*
 * Turns an in-memory Ogg Vorbis clip into one Mix_Chunk through a chain of vorbisfile, an
 * SDL_AudioStream and a growing byte vector. The first Step runs Begin, which opens the stream and
 * sizes the buffers; each Step then reads, converts and drains in a loop until its time is up.
 * Every ending goes through Complete or Fail, which drop the working state and the clip and set
 * done_, so later Steps return at once. Take then yields either the chunk or the complaint.
 */
#include "platform/audio/ClipSliceDecoder.h"

#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace Platform {

using Clock = std::chrono::steady_clock;

namespace {

// The clip's bytes, which vorbisfile reads from memory.
struct Memory {
    const std::string* bytes = nullptr;
    std::size_t at = 0;
};

std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto& m = *static_cast<Memory*>(source);
    const std::size_t wanted = size * count;
    // Never underflows, because SeekMemory keeps the position within 0..size; at the end this
    // gives 0, which vorbisfile takes as end of file.
    const std::size_t n = std::min(wanted, m.bytes->size() - m.at);
    std::memcpy(out, m.bytes->data() + m.at, n);
    m.at += n;
    return size == 0 ? 0 : n / size;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& m = *static_cast<Memory*>(source);
    const auto size = static_cast<ogg_int64_t>(m.bytes->size());
    ogg_int64_t to = offset;
    if (whence == SEEK_CUR) to += static_cast<ogg_int64_t>(m.at);
    if (whence == SEEK_END) to += size;
    // The position just past the last byte is valid: with 100 bytes, SEEK_END with offset 0 gives
    // 100, while offset 1 gives 101 and is refused with the position unchanged.
    if (to < 0 || to > size) return -1;
    m.at = static_cast<std::size_t>(to);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }

} // namespace

struct ClipSliceDecoder::Stream {
    Memory memory;
    OggVorbis_File file{};
    bool fileOpen = false;
    // No section read yet; the first ov_read therefore counts as a change, and Convert keeps the
    // converter Begin made if the format is the same.
    int section = -1;
    long channels = 0;
    long rate = 0;
    // From the file's 16-bit samples to the device's format, as SDL_mixer's music decoder does.
    SDL_AudioStream* convert = nullptr;
    int deviceFrequency = 0;
    Uint16 deviceFormat = 0;
    int deviceChannels = 0;
    std::vector<char> read;
    std::vector<Uint8> out;

    ~Stream() {
        if (convert) SDL_FreeAudioStream(convert);
        // Only a successfully opened file may be cleared.
        if (fileOpen) ov_clear(&file);
    }
    // Moves what the converter holds into `out`.
    void Drain() {
        const int available = SDL_AudioStreamAvailable(convert);
        if (available <= 0) return;
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(available));
        const int got = SDL_AudioStreamGet(convert, out.data() + at, available);
        // SDL_AudioStreamGet returns -1 on failure, so the vector is cut back to the bytes really
        // written.
        out.resize(at + static_cast<std::size_t>(std::max(0, got)));
    }
    // A converter for the current section's channels and rate (a chained file may change them).
    bool Convert() {
        const vorbis_info* info = ov_info(&file, -1);
        if (!info) return false;
        if (convert && info->channels == channels && info->rate == rate) return true;
        if (convert) {
            // The old converter still holds samples of the previous section; they must reach the
            // output before anything in the new format follows.
            SDL_AudioStreamFlush(convert);
            Drain();
            SDL_FreeAudioStream(convert);
        }
        channels = info->channels;
        rate = info->rate;
        convert = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate), deviceFormat,
                                     static_cast<Uint8>(deviceChannels), deviceFrequency);
        return convert != nullptr;
    }
};

ClipSliceDecoder::ClipSliceDecoder(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

ClipSliceDecoder::~ClipSliceDecoder() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

void ClipSliceDecoder::Fail(const std::string& why) {
    // Built first, since the clip's name is gone once clip_ is reset.
    complaint_ = "audio: cannot decode clip '" + clip_->Name() + "': " + why;
    // The stream goes before the clip, because its Memory points into the clip's bytes.
    stream_.reset();
    clip_.reset();
    done_ = true;
}

bool ClipSliceDecoder::Begin() {
    begun_ = true;
    stream_ = std::make_unique<Stream>();
    Stream& s = *stream_;
    if (Mix_QuerySpec(&s.deviceFrequency, &s.deviceFormat, &s.deviceChannels) == 0) {
        Fail("the audio device is not open");
        return false;
    }
    s.memory.bytes = &clip_->Bytes();
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&s.memory, &s.file, nullptr, 0, callbacks) < 0) {
        Fail("not an Ogg Vorbis stream");
        return false;
    }
    s.fileOpen = true;
    if (!s.Convert()) {
        Fail(std::string("cannot convert its samples: ") + SDL_GetError());
        return false;
    }
    // About one device buffer of the file's samples at a time, as SDL_mixer reads them.
    s.read.resize(static_cast<std::size_t>(4096 * s.channels));
    const ogg_int64_t frames = ov_pcm_total(&s.file, -1);
    if (frames > 0) {
        const double scale = static_cast<double>(s.deviceFrequency) / static_cast<double>(s.rate);
        const int bytesPerFrame = SDL_AUDIO_BITSIZE(s.deviceFormat) / 8 * s.deviceChannels;
        // An estimate that spares regrowth, not a limit: 220500 frames at 22050 Hz for a 44100 Hz
        // stereo 16-bit device reserve (441000 + 64) * 4 = 1764256 bytes.
        s.out.reserve(static_cast<std::size_t>(static_cast<double>(frames) * scale + 64) *
                      static_cast<std::size_t>(bytesPerFrame));
    }
    return true;
}

void ClipSliceDecoder::Complete() {
    Stream& s = *stream_;
    // Resampling holds back some input until flushed; without this the last samples would be
    // missing.
    SDL_AudioStreamFlush(s.convert);
    s.Drain();
    if (s.out.empty()) {
        Fail("no audio data");
        return;
    }
    // Both blocks come from SDL's allocator because Mix_FreeChunk releases them with it.
    auto* buffer = static_cast<Uint8*>(SDL_malloc(s.out.size()));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!buffer || !chunk) {
        SDL_free(buffer);
        SDL_free(chunk);
        Fail("out of memory");
        return;
    }
    std::memcpy(buffer, s.out.data(), s.out.size());
    // Marks the samples as owned by the chunk, so Mix_FreeChunk frees the buffer too.
    chunk->allocated = 1;
    chunk->abuf = buffer;
    chunk->alen = static_cast<Uint32>(s.out.size());
    chunk->volume = MIX_MAX_VOLUME;
    chunk_ = chunk;
    stream_.reset();
    clip_.reset();
    done_ = true;
}

bool ClipSliceDecoder::Step(Clock::duration budget) {
    if (done_) return true;
    const auto started = Clock::now();
    // Finish passes duration::max(), and adding that to the current time would overflow; such
    // budgets become the latest possible time point.
    const auto until = budget >= Clock::time_point::max() - started ? Clock::time_point::max() : started + budget;
    if (!begun_ && !Begin()) return true;
    Stream& s = *stream_;
    do {
        int section = s.section;
        // Asks for signed 16-bit samples in the machine's byte order, matching the AUDIO_S16SYS
        // input of the converter.
        const long n = ov_read(&s.file, s.read.data(), static_cast<int>(s.read.size()),
                               SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
        if (n <= 0) {
            // The end, or a damaged stretch: SDL_mixer's loader keeps what came before it.
            Complete();
            return true;
        }
        // The bytes just read already belong to the new section, so the converter is changed
        // before they are put in.
        if (section != s.section) {
            s.section = section;
            if (!s.Convert()) {
                Fail(std::string("cannot convert its samples: ") + SDL_GetError());
                return true;
            }
        }
        if (SDL_AudioStreamPut(s.convert, s.read.data(), static_cast<int>(n)) < 0) {
            Fail(std::string("cannot convert its samples: ") + SDL_GetError());
            return true;
        }
        s.Drain();
    } while (Clock::now() < until);
    return false;
}

Mix_Chunk* ClipSliceDecoder::Take(std::string& complaint) {
    if (!chunk_) complaint = complaint_;
    // Clearing chunk_ passes ownership to the caller and keeps the destructor from freeing it; a
    // second call returns null.
    return std::exchange(chunk_, nullptr);
}

} // namespace Platform
