#include "platform/services/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A sanitizer brings its own allocator, which these settings do not reach.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

#if defined(__GLIBC__)
// The settings reach the C library: a block of two megabytes is mapped on its own (and so goes
// back to the system when freed), and freed small blocks are not kept aside for a later merge.
TEST(LargeBlocks, TheHeapSettingsTakeEffect) {
    if (kOwnAllocator) GTEST_SKIP() << "the C library's allocator is not in use";
    Platform::ReturnLargeBlocksToTheSystem();
    Platform::MergeFreedSmallBlocksAtOnce();

    // Left to itself, the library would raise its threshold past the first block once freed
    // and serve the second from its heap.
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    for (int round = 0; round < 2; ++round) {
        void* large = std::malloc(std::size_t{2} << 20);
        ASSERT_NE(large, nullptr);
        EXPECT_GE(mallinfo2().hblkhd, mappedBefore + (std::size_t{2} << 20)) << "round " << round;
        std::free(large);
        EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "round " << round;
    }

    // More small blocks of one size than the per-thread cache keeps.
    std::vector<void*> small;
    for (int i = 0; i < 64; ++i) small.push_back(std::malloc(48));
    for (void* p : small) std::free(p);
    EXPECT_EQ(mallinfo2().fsmblks, 0u);
}
#endif

} // namespace
