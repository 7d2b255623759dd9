/*
 * Ties a collider's life to the physics world: enabling registers it, and disabling or destroying
 * it unregisters it. world_ is null while unregistered, which makes the other calls do nothing or
 * give false.
 */
#include "platform/physics/Collider2D.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

Collider2D::~Collider2D() {
    if (world_) world_->Unregister(*this);
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    MarkShapeChanged();
}

void Collider2D::MarkShapeChanged() {
    if (world_) world_->MarkShapeChanged(*this);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) { return world_ && world_->OverlapPoint(*this, worldPoint); }

void Collider2D::OnEnable() { GetEngine().Service<PhysicsWorld>().Register(*this); }

void Collider2D::OnDisable() {
    if (world_) world_->Unregister(*this);
}

} // namespace Platform
