#include "platform/services/LargeBlocks.h"

// Any C library header says whether this is glibc; without one the settings below compiled away.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // A fixed threshold (a megabyte: a quarter of a small picture's pixels) also turns off the
    // library's moving one.
    constexpr int kLargeBlockBytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

void MergeFreedSmallBlocksAtOnce() {
#if defined(__GLIBC__)
    // No "fast bins": the small blocks the per-thread cache does not keep are merged at once.
    mallopt(M_MXFAST, 0);
#endif
}

} // namespace Platform
