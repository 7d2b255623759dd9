#include "platform/services/LargeBlocks.h"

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

} // namespace Platform
