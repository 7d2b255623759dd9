#pragma once

#include "game/levels/solver/LevelSearch.h"

#include <string>

namespace Tovanel::ILVO::Solver {

/// Where the in-level screen puts the card collection on the 1080 x 1920 screen, in pixels from
/// the lower left: its button, and the row of the strip (the current card in the middle).
struct CollectionLayout {
    Vec2 button{720.0f, 330.0f};
    Vec2 currentCard{540.0f, 700.0f};
    float swipeHalfWidth = 120.0f;
};

/// The shortest solution of a proven level as a replay: touches at a human pace (drags of one
/// to two seconds with pauses between moves) on the 1080 x 1920 screen, found from the pieces'
/// places and the level's camera. Card moves open the collection, browse from its first card
/// (a game started at the level) to the wanted one, pull it out and carry it to the piece.
[[nodiscard]] std::string WriteReplay(const Level& level, const Proof& proof, const CollectionLayout& layout = {});

} // namespace Tovanel::ILVO::Solver
