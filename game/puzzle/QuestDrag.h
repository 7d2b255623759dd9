#pragma once

#include "game/puzzle/QuestMovement.h"

#include "platform/engine/Handle.h"
#include "platform/render/SpriteRenderer.h"

namespace Tovanel::ILVO {

/// Base of the two dragging behaviours: finds the piece's sprite renderer and remembers the
/// sorting layer it started on.
class QuestDrag : public QuestMovement {
public:
    /// Stores the transform, finds the first sprite renderer on the piece or below it and keeps
    /// its sorting layer; logs an error when there is none.
    void Setup(Platform::Transform* newObject) override;
    /// Also puts the renderer back on the sorting layer it had before the pickup.
    void DropHold() override;

    /// Sorting layer identifier of the renderer when the behaviour was set up.
    int initialSortingLayer = 0;
    /// The first sprite renderer on the piece or below it.
    Platform::Handle<Platform::SpriteRenderer> spriteRenderer;

    static void Describe(Platform::Fields<QuestDrag>& f) { f.Base<QuestMovement>(); }

protected:
    /// Puts the renderer back on initialSortingLayer.
    void RestoreSortingLayer() const;
};

} // namespace Tovanel::ILVO
