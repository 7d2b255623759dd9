/*
 * Keeps one list of movement routines for the whole program and prunes ended ones on each Track or
 * AnyRunning call, so no routine has to sign off.
 */
#include "game/puzzle/PuzzleMotion.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tovanel::ILVO {
namespace {
struct Motion {
    Platform::RoutineHandle routine;
    std::function<bool()> stillMoving;
};

std::vector<Motion>& Motions() {
    static std::vector<Motion> motions;
    return motions;
}

void ForgetEnded() {
    std::erase_if(Motions(), [](const Motion& m) { return !m.routine.IsRunning(); });
}
} // namespace

void PuzzleMotion::Track(const Platform::RoutineHandle& motion, std::function<bool()> stillMoving) {
    if (!motion.IsRunning()) return;
    ForgetEnded();
    Motions().push_back({motion, std::move(stillMoving)});
}

bool PuzzleMotion::AnyRunning() {
    ForgetEnded();
    return std::any_of(Motions().begin(), Motions().end(),
                       [](const Motion& m) { return !m.stillMoving || m.stillMoving(); });
}

} // namespace Tovanel::ILVO
