#pragma once

#include "platform/engine/Component.h"

namespace Tovanel::ILVO {

class QuestObjectView;

/// The two stops of a turned piece with bounds: a small tick beyond the end of its arm at each
/// of its limit angles, about its pivot, so that the player sees how far it goes before trying.
/// Made by code for every bounded turning piece (a sibling of the piece, so the ticks stay put
/// while it turns); the level's art needs nothing for them.
class RotationStops final : public Platform::Component {
public:
    /// Puts the ticks of a bounded turning piece beside it; null for any other piece.
    static RotationStops* Create(QuestObjectView& piece);

    /// The world angles (degrees) at which the two ticks stand, as seen from the pivot.
    float lowerTickAngle = 0.0f;
    float upperTickAngle = 0.0f;
};

} // namespace Tovanel::ILVO
