/*
 * Reports unconditionally that worker threads can be started on this build.
 */
#include "platform/engine/WorkerThreads.h"

namespace Platform {

bool WorkerThreadsAvailable() { return true; }

} // namespace Platform
