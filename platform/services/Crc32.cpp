/*
 * Computes the checksum one byte at a time, lowest bit first, with a 256-entry table built at
 * compile time.
 */
#include "platform/services/Crc32.h"

#include <array>

namespace Platform {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xedb88320u ^ (value >> 1) : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr auto kTable = MakeTable();

} // namespace

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (char c : bytes) crc = kTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xff] ^ (crc >> 8);
    // Empty input gives 0, since this inversion cancels the starting value.
    return crc ^ 0xffffffffu;
}

} // namespace Platform
