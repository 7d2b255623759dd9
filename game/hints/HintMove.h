#pragma once

#include "platform/engine/Vec2.h"

#include <vector>

namespace Tovanel::ILVO {

class QuestObjectView;

/// The move a hint shows for a piece, in world points: a turn as an arc about the piece's pivot
/// towards its nearest reachable goal (in the direction its bounds allow), a slide along its
/// line to the end, a carry to its first free winning spot, a tap on a button, and a card
/// brought up from the collection below to a piece that wants one. It shows the kind of move
/// and its direction; the finger's path over the piece, never the piece moved.
struct HintMove {
    enum class Kind { TURN, SLIDE, CARRY, TAP, GIVE_CARD };

    Kind kind = Kind::TAP;
    /// From where the finger goes down to where it lifts (one point for a tap).
    std::vector<Platform::Vec2> path;

    /// The move of this piece as it stands now.
    [[nodiscard]] static HintMove Of(const QuestObjectView& piece);
    /// The name log lines use for a kind.
    [[nodiscard]] static const char* KindName(Kind kind);
};

} // namespace Tovanel::ILVO
