/*
 * Finds the topmost sprite hit by casting through all colliders, dropping hits under an excluded
 * transform, and letting PickWithOrder rank what remains.
 */
#include "framework/core/ClassExtensions.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace Tovanel::Framework {

Platform::RaycastHit2D ClassExtensions::Raycast2DWithOrder(Platform::Vec2 origin, Platform::Vec2 direction,
                                                           float distance, int layerMask) {
    return Raycast2DWithOrder(origin, direction, distance, layerMask, nullptr);
}

Platform::RaycastHit2D ClassExtensions::Raycast2DWithOrder(Platform::Vec2 origin, Platform::Vec2 direction,
                                                           float distance, int layerMask,
                                                           const Platform::Transform* leaveOut) {
    std::vector<Platform::RaycastHit2D> hits = Platform::Physics2D::RaycastAll(origin, direction, distance, layerMask);
    if (leaveOut) {
        // Filtering has to come before the pick: a carried child without a sprite would otherwise
        // end the scan early. Erasing keeps the remaining hits in their order, which the tie rule
        // relies on.
        std::erase_if(hits, [leaveOut](const Platform::RaycastHit2D& hit) {
            for (const Platform::Transform* t = hit.GetTransform(); t; t = t->Parent()) {
                if (t == leaveOut) return true;
            }
            return false;
        });
    }
    std::optional<std::size_t> best =
        PickWithOrder(hits, [](const Platform::RaycastHit2D& hit) -> std::optional<SpriteSortKey> {
            Platform::GameObject* object = hit.GetGameObject();
            auto* renderer = object ? object->GetComponent<Platform::SpriteRenderer>() : nullptr;
            // With keys (0, 2), (0, 5), none, (0, 9) the scan stops at the third hit and index 1
            // wins; if the nearest hit has no sprite, that hit itself is returned.
            if (!renderer) return std::nullopt;
            return SpriteSortKey{renderer->SortingLayerId(), renderer->SortingOrder()};
        });
    return best ? hits[*best] : Platform::RaycastHit2D{};
}

} // namespace Tovanel::Framework
