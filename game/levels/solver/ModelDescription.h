#pragma once

#include "game/levels/solver/LevelModel.h"

#include <string>

namespace Tovanel::ILVO::Solver {

/// The model of a level as the solver sees it, one line per piece and reaction: what each piece
/// is, where the player can bring it, its win condition and group, and how the pieces couple.
[[nodiscard]] std::string DescribeModel(const Level& level);

} // namespace Tovanel::ILVO::Solver
