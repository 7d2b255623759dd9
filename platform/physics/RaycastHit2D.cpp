/*
 * Resolves a hit's collider handle to the object or transform it belongs to, giving nullptr when
 * the handle yields no collider.
 */
#include "platform/physics/RaycastHit2D.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace Platform {

GameObject* RaycastHit2D::GetGameObject() const {
    Collider2D* c = collider.Get();
    return c ? &c->GetGameObject() : nullptr;
}

Transform* RaycastHit2D::GetTransform() const {
    Collider2D* c = collider.Get();
    return c ? &c->GetTransform() : nullptr;
}

} // namespace Platform
