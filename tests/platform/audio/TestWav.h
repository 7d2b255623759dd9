/*
 * Builds a WAV file in memory, so tests can make a clip of any length without a fixture file. A
 * 44-byte header comes first, then the interleaved samples, with numbers written low byte first.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace IlvoTest {

/// The bytes of a 16-bit PCM WAV file holding `frames` sample frames of a quiet 440 Hz tone.
inline std::string MakeWav(std::uint32_t frames, std::uint32_t sampleRate = 8000, std::uint16_t channels = 1) {
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    };
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * 2);
    const std::uint32_t dataBytes = frames * blockAlign;
    std::string w = "RIFF";
    // Counts the bytes after this field: 8 for the two tags, 4 and 16 for the format block, 8 for
    // the data header, then the samples.
    u32(w, 36 + dataBytes);
    w += "WAVEfmt ";
    u32(w, 16);
    u16(w, 1);
    u16(w, channels);
    u32(w, sampleRate);
    u32(w, sampleRate * blockAlign);
    u16(w, blockAlign);
    u16(w, 16);
    w += "data";
    u32(w, dataBytes);
    for (std::uint32_t f = 0; f < frames; ++f) {
        auto sample = static_cast<std::int16_t>(2000.0 * std::sin(6.283185307 * 440.0 * f / sampleRate));
        // Channels carry the same sample.
        for (std::uint16_t c = 0; c < channels; ++c) u16(w, static_cast<std::uint16_t>(sample));
    }
    return w;
}

} // namespace IlvoTest
