/*
 * Recognizes WAV and Ogg Vorbis data by the first four bytes and reads channels, sample rate and
 * length from the headers without decoding a sample. FromFile, FromBundle and Load differ in where
 * the bytes come from and how errors name them; each ends in FromBytes, which picks ReadWavFormat
 * or ReadOggFormat and builds the clip from the AudioFormat it returns. Both readers return no
 * format and fill the error text on damaged input, and both ensure a positive sample rate, which
 * the length division relies on. The count of checksummed bytes is shared by the whole process.
 */
#include "platform/audio/AudioClip.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/services/AssetBundle.h"
#include "platform/services/AtomicFile.h"

#include <array>
#include <atomic>
#include <cstring>
#include <optional>

namespace Platform {
namespace {

// What the header of a file says about its audio.
struct AudioFormat {
    AudioEncoding encoding = AudioEncoding::Wav;
    int sampleRate = 0;
    int channels = 0;
    std::uint64_t frames = 0;
};

// Reads little-endian, so bytes 44 AC 00 00 give 0xAC44, 44100. The caller checks that four bytes
// exist at `at`. Going through unsigned char matters: a plain char may be signed, and a byte of
// 0x80 or more would then spread its sign over the higher bits.
std::uint32_t ReadU32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t ReadU16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint64_t ReadU64(std::string_view b, std::size_t at) {
    return static_cast<std::uint64_t>(ReadU32(b, at)) | static_cast<std::uint64_t>(ReadU32(b, at + 4)) << 32;
}

// ---- WAV -------------------------------------------------------------------------------------

constexpr std::uint16_t kWavPcm = 1, kWavFloat = 3, kWavALaw = 6, kWavMuLaw = 7, kWavExtensible = 0xFFFE;

std::optional<AudioFormat> ReadWavFormat(std::string_view b, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a WAV file";
        return std::nullopt;
    }
    std::optional<std::string_view> fmt;
    std::optional<std::uint64_t> dataBytes;
    // Chunks may come in any order and unknown ones are skipped. In a plain file "fmt " sits at 12
    // with 16 bytes, so its body starts at 20 and "data" follows at 36.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        // Held in 64 bits so that body + size can't wrap for a size near 4 GiB.
        std::uint64_t size = ReadU32(b, at + 4);
        std::size_t body = at + 8;
        if (id == "data") {
            // The data chunk is the last one we need; a shorter file is a truncated one.
            if (body + size > b.size()) {
                error = "truncated WAV data (" + std::to_string(b.size() - body) + " of " + std::to_string(size) +
                        " bytes)";
                return std::nullopt;
            }
            dataBytes = size;
        } else if (id == "fmt ") {
            if (size < 16 || body + size > b.size()) {
                error = "damaged WAV format chunk";
                return std::nullopt;
            }
            fmt = b.substr(body, static_cast<std::size_t>(size));
        }
        if (fmt && dataBytes) break;
        at = body + static_cast<std::size_t>(size) + (size & 1); // chunks are padded to even sizes
    }
    if (!fmt || !dataBytes) {
        error = fmt ? "WAV file without a data chunk" : "WAV file without a format chunk";
        return std::nullopt;
    }
    std::uint16_t tag = ReadU16(*fmt, 0);
    // A chunk too short for the sub-format keeps the extensible tag and is refused as unsupported.
    if (tag == kWavExtensible && fmt->size() >= 26) tag = ReadU16(*fmt, 24); // sub-format GUID starts with the tag
    AudioFormat f;
    f.channels = ReadU16(*fmt, 2);
    f.sampleRate = static_cast<int>(ReadU32(*fmt, 4));
    std::uint16_t blockAlign = ReadU16(*fmt, 12);
    std::uint16_t bits = ReadU16(*fmt, 14);
    bool supported = (tag == kWavPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                     (tag == kWavFloat && (bits == 32 || bits == 64)) ||
                     ((tag == kWavALaw || tag == kWavMuLaw) && bits == 8);
    if (!supported) {
        error = "unsupported WAV encoding (format " + std::to_string(tag) + ", " + std::to_string(bits) + " bits)";
        return std::nullopt;
    }
    // Stereo at 16 bits must give a block of 2 * 16 / 8 = 4 bytes. With at least one channel and 8
    // bits, the match also rules out a zero block, the divisor below. A rate of 2^31 or more turns
    // negative in the cast to int and fails here as well.
    if (f.channels <= 0 || f.sampleRate <= 0 || blockAlign != f.channels * bits / 8) {
        error = "damaged WAV format chunk (" + std::to_string(f.channels) + " channels, " +
                std::to_string(f.sampleRate) + " Hz, block " + std::to_string(blockAlign) + ")";
        return std::nullopt;
    }
    // Bytes of an incomplete last frame are dropped: 1002 bytes in blocks of 4 make 250 frames.
    f.frames = *dataBytes / blockAlign;
    return f;
}

// ---- Ogg Vorbis ------------------------------------------------------------------------------

constexpr std::size_t kOggHeaderBytes = 27;

// Atomic because worker threads may load clips at the same time.
std::atomic<std::uint64_t> gOggBytesChecksummed{0};

// Ogg's CRC-32: highest bit first, starting from zero, with no final inversion. The table is built
// once, on the first call. The view has to begin at the page header, since the skipped checksum
// bytes are found by their offset from it.
std::uint32_t OggCrc(std::string_view page) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    gOggBytesChecksummed += page.size();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // The checksum is computed with its own field (bytes 22-25) taken as zero.
        auto byte = (i >= 22 && i < 26) ? 0u : static_cast<unsigned char>(page[i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

struct OggPage {
    std::uint64_t granule = 0;
    std::uint32_t serial = 0;
    // Offset of the body in the whole file, not in the page.
    std::size_t bodyAt = 0;
    std::size_t bodySize = 0;
};

// The largest page: a header with 255 segments of 255 bytes each.
constexpr std::size_t kMaxOggPageBytes = kOggHeaderBytes + 255 + std::size_t{255} * 255;

// The page starting at `at` when it is complete, its checksum holds and it passes `keep`, which
// sees the page before its checksum is computed (a scan rejects most candidates cheaply).
// `checksummed` counts the bytes whose checksum was computed.
template <class Keep>
std::optional<OggPage> ReadOggPage(std::string_view b, std::size_t at, Keep keep, std::size_t& checksummed) {
    // Each length check comes before the reads it covers, as `at` may point to a chance "OggS"
    // inside audio data or to a page cut off by the end of the file.
    if (at + kOggHeaderBytes > b.size() || b.substr(at, 4) != "OggS" || b[at + 4] != 0) return std::nullopt;
    std::size_t segments = static_cast<unsigned char>(b[at + 26]);
    if (at + kOggHeaderBytes + segments > b.size()) return std::nullopt;
    OggPage page;
    // The segment table holds one length byte per segment: 255 and 45 make a body of 300 bytes.
    for (std::size_t i = 0; i < segments; ++i) page.bodySize += static_cast<unsigned char>(b[at + kOggHeaderBytes + i]);
    page.bodyAt = at + kOggHeaderBytes + segments;
    if (page.bodyAt + page.bodySize > b.size()) return std::nullopt;
    page.granule = ReadU64(b, at + 6);
    page.serial = ReadU32(b, at + 14);
    if (!keep(page)) return std::nullopt;
    // Counted before the comparison, so that candidates with a wrong checksum use up the caller's
    // budget too.
    checksummed += page.bodyAt + page.bodySize - at;
    if (OggCrc(b.substr(at, page.bodyAt + page.bodySize - at)) != ReadU32(b, at + 22)) return std::nullopt;
    return page;
}

std::optional<AudioFormat> ReadOggFormat(std::string_view b, std::string& error) {
    std::size_t checksummed = 0;
    std::optional<OggPage> first = ReadOggPage(
        b, 0, [](const OggPage&) { return true; }, checksummed);
    if (!first) {
        error = "damaged Ogg file (first page)";
        return std::nullopt;
    }
    std::string_view id = b.substr(first->bodyAt, first->bodySize);
    // The Vorbis identification packet is 30 bytes: type byte 1, "vorbis", a four-byte version,
    // then the channels at 11 and the sample rate at 12.
    if (id.size() < 30 || id.substr(0, 7) != std::string_view("\x01vorbis", 7)) {
        error = "Ogg file without a Vorbis stream";
        return std::nullopt;
    }
    AudioFormat f;
    f.encoding = AudioEncoding::OggVorbis;
    f.channels = static_cast<unsigned char>(id[11]);
    f.sampleRate = static_cast<int>(ReadU32(id, 12));
    if (f.channels <= 0 || f.sampleRate <= 0) {
        error = "damaged Vorbis header (" + std::to_string(f.channels) + " channels, " + std::to_string(f.sampleRate) +
                " Hz)";
        return std::nullopt;
    }
    // The length is the granule position (the sample count) of the stream's last complete page.
    // Searching from the end skips a truncated final page; the header pages have position 0, so
    // a file cut before its first complete audio page has no length. The last complete page
    // starts within two pages of the end, so only those bytes are searched, and checksums are
    // computed for a bounded number of candidates: whatever a file holds, reading its length
    // costs well under a millisecond.
    constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};
    constexpr std::size_t kSearchedBytes = 2 * kMaxOggPageBytes;
    constexpr std::size_t kChecksumBudget = 4 * kMaxOggPageBytes;
    // Never below 1: page 0 is already read, and the unsigned `at` stops at 0 instead of wrapping
    // round.
    const std::size_t lowest = b.size() > kSearchedBytes ? b.size() - kSearchedBytes : 1;
    // Pages of other streams in the same file count their own positions, and a position with all
    // bits set means that no packet ends on the page.
    auto audioOfThisStream = [&](const OggPage& page) {
        return page.serial == first->serial && page.granule != kNoGranule && page.granule != 0;
    };
    // Starts at the last offset where a page header still fits. The budget is checked before each
    // candidate, so the total can exceed 4 * 65307 = 261228 bytes by less than one largest page.
    for (std::size_t at = b.size() >= kOggHeaderBytes ? b.size() - kOggHeaderBytes : 0;
         at >= lowest && checksummed < kChecksumBudget; --at) {
        if (b[at] != 'O') continue;
        if (std::optional<OggPage> page = ReadOggPage(b, at, audioOfThisStream, checksummed)) {
            f.frames = page->granule;
            return f;
        }
    }
    error = "Ogg file without audio pages at its end (truncated or damaged?)";
    return std::nullopt;
}

} // namespace

std::uint64_t AudioClip::OggBytesChecksummed() { return gOggBytesChecksummed; }

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string bytes, std::string name, std::string_view sourceName,
                                                std::string& error) {
    // A view into `bytes`, so it must not be used once they are moved into the clip.
    std::string_view b = bytes;
    std::optional<AudioFormat> format;
    std::string why;
    if (b.substr(0, 4) == "RIFF") {
        format = ReadWavFormat(b, why);
    } else if (b.substr(0, 4) == "OggS") {
        format = ReadOggFormat(b, why);
    } else {
        why = "not an audio file (WAV or Ogg Vorbis expected, " + std::to_string(b.size()) + " bytes of other data)";
    }
    if (!format) {
        error = std::string(sourceName) + ": " + why;
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->bytes_ = std::move(bytes);
    clip->encoding_ = format->encoding;
    clip->sampleRate_ = format->sampleRate;
    clip->channels_ = format->channels;
    clip->frames_ = format->frames;
    // The cast keeps fractions: 66150 frames at 44100 Hz last 1.5 seconds.
    clip->lengthSeconds_ = static_cast<double>(format->frames) / format->sampleRate;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& path, std::string& error) {
    std::string readError;
    std::optional<std::string> bytes = ReadWholeFile(path, readError);
    if (!bytes) {
        error = path.string() + ": missing file" + (readError.empty() ? "" : " (" + readError + ")");
        return nullptr;
    }
    return FromBytes(std::move(*bytes), path.stem().string(), path.string(), error);
}

std::shared_ptr<AudioClip> AudioClip::FromBundle(const AssetBundle& bundle, std::string_view name, std::string& error) {
    std::optional<std::string> entry = bundle.FindEntry(name);
    if (!entry) {
        error = "bundle " + bundle.GetSourceName() + " has no audio clip named '" + std::string(name) + "'";
        return nullptr;
    }
    std::optional<std::string> bytes = bundle.ReadEntry(*entry, error);
    if (!bytes) return nullptr;
    // Errors name bundle and entry together, while the clip keeps the asset name asked for.
    return FromBytes(std::move(*bytes), std::string(name), bundle.GetSourceName() + ":" + *entry, error);
}

std::shared_ptr<AudioClip> AudioClip::Load(ContentDatabase& db, const std::string& path, std::string& error) {
    std::optional<std::filesystem::path> full = db.Resolve(path, error);
    if (!full) return nullptr;
    std::string readError;
    std::optional<std::string> bytes = ReadWholeFile(*full, readError);
    if (!bytes) {
        error = path + ": missing file";
        return nullptr;
    }
    // Messages carry the content path, not the resolved file. stem() cuts the last extension
    // alone: "sfx/door.open.wav" is named "door.open".
    return AudioClip::FromBytes(std::move(*bytes), std::filesystem::path(path).stem().string(), path, error);
}

} // namespace Platform
