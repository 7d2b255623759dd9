/*
 * Finds the piece's sprite renderer at setup, remembers its sorting layer and restores that layer
 * when the hold is dropped.
 */
#include "game/puzzle/QuestDrag.h"

#include "game/puzzle/PuzzleTerms.h"

#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {

void QuestDrag::Setup(Platform::Transform* newObject) {
    QuestMovement::Setup(newObject);
    spriteRenderer =
        newObject ? newObject->GetGameObject().GetComponentInChildren<Platform::SpriteRenderer>(true) : nullptr;
    if (!spriteRenderer) {
        Platform::Log::Error("Wanted to get Sprite Renderer but couldn't find one on: " + TransformText(newObject));
        return;
    }
    // Read at setup, before a pickup can move the renderer to another layer, so the value to
    // restore is the resting one.
    initialSortingLayer = spriteRenderer->SortingLayerId();
}

void QuestDrag::DropHold() {
    QuestMovement::DropHold();
    RestoreSortingLayer();
}

void QuestDrag::RestoreSortingLayer() const {
    if (spriteRenderer) (void)spriteRenderer->SetSortingLayerId(initialSortingLayer);
}

} // namespace Tovanel::ILVO
