/*
 * Stores each node's pose relative to its parent and composes world values by recursing up the
 * parents on every call, with nothing cached. World setters convert their argument into the
 * parent's space and go through the local setters, which end in MarkChanged. That stamps the node
 * and its whole subtree from one counter shared by all transforms. Re-parenting edits the parents'
 * child lists and informs the owning GameObject, which also handles sibling order for nodes
 * without a parent.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cassert>

namespace Platform {
namespace {
// Incremented before use, so the first stamp is 1 and 0 means a transform that has never changed.
std::uint64_t gLatestStamp = 0;
std::uint64_t NextStamp() { return ++gLatestStamp; }
// A zero axis gives 0 instead of infinity, so (2, 0, 4) becomes (0.5, 0, 0.25) and no NaN spreads
// into positions.
Vec3 SafeInverse(Vec3 s) {
    auto inv = [](float v) { return v != 0.0f ? 1.0f / v : 0.0f; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
} // namespace

std::uint64_t Transform::LatestChangeStamp() { return gLatestStamp; }

// Descendants are stamped too because their world pose depends on this one. After stamp 10, a node
// with two leaf children uses 11, 12 and 13.
void Transform::MarkChanged() {
    changeStamp_ = NextStamp();
    for (Transform* c : children_) c->MarkChanged();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkChanged();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    MarkChanged();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkChanged();
}

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

Quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

// World is parent times local, so the parent's inverse must stand on the left; quaternion products
// do not commute.
void Transform::SetRotation(Quat world) { SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * world : world); }

Vec3 Transform::LossyScale() const { return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale_) : localScale_; }

// The order is scale, rotate, then move. With position (10, 0, 0), scale 2 and no rotation, (1, 0,
// 0) becomes (12, 0, 0) in the parent.
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 inParent = localPosition_ + localRotation_ * Vec3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost parent first. An axis with zero scale comes back as
// 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return Vec3::Scale(SafeInverse(localScale_), localRotation_.Inverse() * (inParent - localPosition_));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // A cycle would make the recursive world getters run forever. With asserts disabled the call
    // just leaves the hierarchy unchanged.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        assert(false && "SetParent would create a cycle");
        return;
    }
    // These must be read before detaching, since they are composed through the old parent.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    bool wasActive = owner_->IsActiveInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_->OnParentChanged();
    if (keepWorldPose) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? (parent_->Rotation().Inverse() * worldRot).Normalized() : worldRot;
        localScale_ = parent_ ? Vec3::Scale(worldScale, SafeInverse(parent_->LossyScale())) : worldScale;
    }
    // Needed even when the local values stay, because the new parent changes the world pose.
    MarkChanged();
    owner_->RefreshActiveInHierarchy(wasActive);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
    if (!parent_) return owner_->RootSiblingIndex();
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        owner_->SetRootSiblingIndex(index);
        return;
    }
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions after removal: in [A, B, C], moving A to 1 gives [B, A, C].
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->Name() == head) {
            if (slash == std::string_view::npos) return c;
            // When the rest of the path fails here, the search goes on with later siblings of the
            // same name.
            if (Transform* found = c->Find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

} // namespace Platform
