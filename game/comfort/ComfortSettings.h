#pragma once

#include "framework/core/Event.h"

#include <string>

namespace Tovanel::ILVO {

/// Which side of the screen the player's hand is on: the screen buttons sit on the other one
/// (on the right for a right hand, as the screens are laid out).
enum class HandSide { Right, Left };

/// The player's comfort and access settings, kept in the preference store under their own keys
/// and applied at once (OnChanged) and at the next start:
/// - "ReduceMotion" (int 0/1): no parallax shift or sway, few particles, cross-fades for the card
///   turn and the screen fades. Absent, it follows the device's reduced-motion wish.
/// - "TextScale" (int percent: 100, 125, 150): every screen's text grows and re-wraps.
/// - "TapToMove" (int 0/1): a tap picks a piece up and a second tap puts it down, a tap beside a
///   turning piece turns it a step, a tap on a card and then on a piece gives the card.
/// - "HandSide" (string "Right"/"Left"): "Left" mirrors the screen buttons to the left side.
/// A stored value the game does not know counts as the default, with a warning naming the key.
class ComfortSettings {
public:
    ComfortSettings() = delete;

    static inline const std::string kReduceMotionKey = "ReduceMotion";
    static inline const std::string kTextScaleKey = "TextScale";
    static inline const std::string kTapToMoveKey = "TapToMove";
    static inline const std::string kHandSideKey = "HandSide";
    static constexpr int kTextScales[] = {100, 125, 150};

    [[nodiscard]] static bool ReduceMotion();
    static void SetReduceMotion(bool reduce);

    /// 100, 125 or 150.
    [[nodiscard]] static int TextScalePercent();
    /// The factor text sizes are multiplied by (1, 1.25 or 1.5).
    [[nodiscard]] static float TextScale() { return static_cast<float>(TextScalePercent()) / 100.0f; }
    /// Keeps the nearest of the offered scales.
    static void SetTextScalePercent(int percent);
    /// Hands the stored text scale to the user interface (at start-up and after every change).
    static void ApplyTextScale();
    /// The next offered scale after the current one, wrapping from 150 to 100.
    [[nodiscard]] static int NextTextScalePercent();

    [[nodiscard]] static bool TapToMove();
    static void SetTapToMove(bool tap);

    [[nodiscard]] static HandSide Hand();
    static void SetHand(HandSide hand);

    /// Raised after any setting changed (sender nullptr).
    static Framework::Event<const void*> OnChanged;
};

} // namespace Tovanel::ILVO
