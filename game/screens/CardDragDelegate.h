#pragma once

#include "framework/core/LevelCatalogue.h"

#include "platform/engine/Vec3.h"

#include <memory>
#include <utility>

namespace Tovanel::ILVO {

/// The card picture pressed last in the collection strip: which card, and the world position of
/// its picture, where a card pulled out of the strip appears.
class CardDragDelegate {
public:
    CardDragDelegate(std::shared_ptr<Framework::ILevel> card, Platform::Vec3 instaPos)
        : Card(std::move(card)), InstaPos(instaPos) {}

    std::shared_ptr<Framework::ILevel> Card;
    Platform::Vec3 InstaPos;
};

} // namespace Tovanel::ILVO
