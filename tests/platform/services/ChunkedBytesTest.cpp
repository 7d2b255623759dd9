/*
 * Checks that ChunkedBytes keeps arrived bytes where they are while it grows, and hands them out
 * as one string in order.
 */
#include "platform/services/ChunkedBytes.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(ChunkedBytes, TakingInMoreNeverMovesWhatArrivedAndJoinsInOrder) {
    ChunkedBytes body;
    std::string expected;
    const char* firstByte = nullptr;
    for (int i = 0; i < 3000; ++i) {
        // Uneven pieces of 1000 to 1006 bytes, about 3 MB in all, so that piece ends and chunk
        // ends do not line up.
        const std::string piece(1000 + i % 7, static_cast<char>('a' + i % 26));
        body.Append(piece);
        expected += piece;
        if (!firstByte) firstByte = body.Chunks().front().data();
        ASSERT_EQ(body.Chunks().front().data(), firstByte) << "the first bytes were moved after piece " << i;
    }
    EXPECT_EQ(body.Size(), expected.size());
    EXPECT_GT(body.Chunks().size(), 2u);
    EXPECT_EQ(body.Joined(), expected);
    body.Append("tail");
    EXPECT_EQ(std::move(body).Join(), expected + "tail");
}

TEST(ChunkedBytes, AKnownLengthIsOneChunkThatIsMovedOutWhole) {
    ChunkedBytes body;
    const std::string bytes(100, 'k');
    body.Reserve(bytes.size());
    body.Append(bytes);
    ASSERT_EQ(body.Chunks().size(), 1u);
    const char* data = body.Chunks().front().data();
    std::string joined = std::move(body).Join();
    EXPECT_EQ(joined, bytes);
    // At 100 bytes the string is too long for the usual small-string buffer, so a move keeps its
    // address.
    EXPECT_EQ(joined.data(), data) << "moved, not copied";
    EXPECT_TRUE(body.Empty());
}
