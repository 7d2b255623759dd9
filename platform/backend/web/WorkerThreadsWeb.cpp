#include "platform/engine/WorkerThreads.h"

namespace Platform {

// The page is built without shared memory, so it works from any static file server.
bool WorkerThreadsAvailable() { return false; }

} // namespace Platform
