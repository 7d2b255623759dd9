#pragma once

#include "platform/engine/Component.h"

namespace Tovanel::ILVO {

/// Sits on the root of a level's content: when the level scene comes up it hands its object to
/// the game manager, which places it under the level parent.
class SearchForLevelContainer final : public Platform::Component {
public:
    void Awake() override;
};

} // namespace Tovanel::ILVO
