#pragma once

#include "platform/engine/Routine.h"

#include <functional>

namespace Tovanel::ILVO {

/// Keeps track of the movements the puzzle runs by itself after a touch: pieces snapping into
/// place, objects gliding and sprites fading in reaction to a goal. Tools that must wait until a
/// level has come to rest (a replay run, a screenshot) ask whether any is still running.
class PuzzleMotion {
public:
    /// Remembers a started movement routine; finished or stopped ones are forgotten by themselves.
    /// A routine that may keep running once its object is in place (holding it there) passes
    /// stillMoving, asked only while the routine runs.
    static void Track(const Platform::RoutineHandle& motion, std::function<bool()> stillMoving = {});
    /// True while a tracked movement is still running.
    [[nodiscard]] static bool AnyRunning();
};

} // namespace Tovanel::ILVO
