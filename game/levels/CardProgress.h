#pragma once

#include "framework/core/LevelCatalogue.h"

namespace Tovanel::ILVO {

/// Whether a card may show its picture: only once its level has been cleared, so that the
/// collection never shows a solved picture before the player has solved it. Cleared follows
/// from the save file as it is (a level is cleared once the one after it is unlocked) and, for
/// the last level, from the game having been won, which the preferences remember.
class CardProgress {
public:
    /// Preference key set once the last level has been cleared.
    static constexpr const char* kGameWonPref = "GameWon";

    [[nodiscard]] static bool IsCleared(const Framework::ILevel& level);
    /// Remembers that the game was won (the end screen calls it).
    static void RecordGameWon();
    /// Forgets it again (a fresh start from the menu).
    static void ForgetGameWon();
};

} // namespace Tovanel::ILVO
