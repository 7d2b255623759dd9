/*
 * Compares Md5Hex and Crc32 with digests known in advance, so a change in padding, byte order or
 * the lowercase hex form shows up at once.
 */
#include "platform/services/Crc32.h"
#include "platform/services/Md5.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(Md5, Rfc1321TestSuite) {
    // MD5 adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 fills one block exactly,
    // while 56 needs 65 and spills into a second.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Tails of 55, 56 and 64 bytes: the length field fits, just misses, and a whole extra block.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(Md5Hex(input), expected) << input.size();
    }
}

TEST(Crc32, KnownValues) {
    // The initial value and the final inversion cancel out when there is no input.
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("123456789"), 0xcbf43926u);
    EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414fa339u);
}
