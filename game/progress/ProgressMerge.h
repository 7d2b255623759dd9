#pragma once

#include "game/progress/GameData.h"

namespace Tovanel::ILVO {

/// Joins the progress of this game (`ours`) with what the save file holds now (`theirs`), which
/// another running instance may have written since this one last read or wrote the file
/// (`base`). Progress only grows: the result unlocks every level of `theirs` and every level this
/// game unlocked, and keeps the furthest continue point (the higher level number) of the two.
/// One shrinking is honoured: levels the file held at `base` and no longer holds were taken away
/// by a hard reset elsewhere, so only the levels this game unlocked since `base` come back, and
/// a continue point this game did not move is not brought back either.
[[nodiscard]] GameData MergeProgress(const GameData& base, const GameData& ours, const GameData& theirs);

} // namespace Tovanel::ILVO
