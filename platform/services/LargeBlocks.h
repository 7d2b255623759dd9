#pragma once

namespace Platform {

/// Makes freed large blocks (decoded pictures, decoded sounds) go back to the system at once.
/// By default the C library raises its threshold for such blocks as they are freed and then
/// serves later ones from its heap, which keeps a scene's pictures resident long after the
/// scene is gone. Call once at start-up; a no-op where the C library does not do this.
void ReturnLargeBlocksToTheSystem();

/// Makes the C library merge a freed small block with its free neighbours when it is freed,
/// instead of keeping it aside and merging every such block in one later pass. That pass walks
/// all memory freed since the last one, so tearing down a level of thousands of pieces paid for
/// it in proportion to its size and, once that memory no longer fit the processor's caches,
/// more than in proportion. Call once at start-up; a no-op where the C library does not do this.
void MergeFreedSmallBlocksAtOnce();

} // namespace Platform
