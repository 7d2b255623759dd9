/*
 * Forwards static ray queries to the PhysicsWorld service of the current engine. The service is
 * looked up on each call, so no world pointer is kept here.
 */
#include "platform/physics/Physics2D.h"

#include "platform/engine/Engine.h"

namespace Platform {

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    return Engine::Current().Service<PhysicsWorld>().RaycastAll(origin, direction, distance, layerMask);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    return Engine::Current().Service<PhysicsWorld>().Raycast(origin, direction, distance, layerMask);
}

} // namespace Platform
