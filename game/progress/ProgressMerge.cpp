/*
 * Three-way merge: copies theirs, then adds what ours gained since base.
 */
#include "game/progress/ProgressMerge.h"

#include <algorithm>

namespace Tovanel::ILVO {

GameData MergeProgress(const GameData& base, const GameData& ours, const GameData& theirs) {
    GameData merged = theirs;
    for (std::int32_t level : ours.levelUnlocks) {
        const bool takenAwayElsewhere = base.levelUnlocks.Contains(level);
        // With base {1, 2}, ours {1, 2, 3} and theirs {}, only 3 is added, as base held 1 and 2.
        if (!merged.levelUnlocks.Contains(level) && !takenAwayElsewhere) merged.levelUnlocks.Add(level);
    }
    if (ours.continueIndex != base.continueIndex)
        merged.continueIndex = std::max(merged.continueIndex, ours.continueIndex);
    return merged;
}

} // namespace Tovanel::ILVO
