#pragma once

#include "game/levels/solver/LevelSearch.h"

#include <string>

namespace Tovanel::ILVO::Solver {

/// Where the in-level screen puts the card collection on the 1080 x 1920 screen, in pixels from
/// the lower left: its button, and the row of the strip (the current card in the middle) as it
/// opens where a piece wants a card: at the top, clear of that piece.
struct CollectionLayout {
    Vec2 button{720.0f, 330.0f};
    Vec2 currentCard{540.0f, 1441.0f};
    float swipeHalfWidth = 120.0f;
    /// The cards beside the middle one.
    Vec2 lastCard{303.0f, 1434.0f};
    Vec2 nextCard{777.0f, 1434.0f};
};

/// How the replay's finger moves pieces: by drags, or only by taps (for a game whose player
/// lets taps move pieces: the TapToMove preference on).
enum class ReplayStyle { Drags, Taps };

/// The shortest solution of a proven level as a replay: touches at a human pace (drags of one
/// to two seconds with pauses between moves) on the 1080 x 1920 screen, found from the pieces'
/// places and the level's camera. Card moves open the collection, browse from the card it
/// opens on (Level::cardShownFirst) to the wanted one, pull it out and carry it to the piece.
/// With taps every touch lifts where it went down: a carried piece is tapped and then its spot,
/// a turned or slid piece is tapped step by step on the side it should go, a card is brought
/// to the middle of the strip by taps on the card beside it, tapped and then its piece.
[[nodiscard]] std::string WriteReplay(const Level& level, const Proof& proof, const CollectionLayout& layout = {},
                                      ReplayStyle style = ReplayStyle::Drags);

} // namespace Tovanel::ILVO::Solver
