#pragma once

namespace Platform {

/// False where the program cannot start threads (a web page served without the headers that
/// shared memory needs). Work that runs on worker threads elsewhere then runs on the main
/// thread, in slices between frames.
[[nodiscard]] bool WorkerThreadsAvailable();

} // namespace Platform
