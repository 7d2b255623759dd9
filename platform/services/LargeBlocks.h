#pragma once

namespace Platform {

/// Makes freed large blocks (decoded pictures, decoded sounds) go back to the system at once.
/// By default the C library raises its threshold for such blocks as they are freed and then
/// serves later ones from its heap, which keeps a scene's pictures resident long after the
/// scene is gone. Call once at start-up; a no-op where the C library does not do this.
void ReturnLargeBlocksToTheSystem();

} // namespace Platform
