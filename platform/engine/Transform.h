#pragma once

#include "platform/engine/Quat.h"
#include "platform/engine/Vec3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Platform {

class GameObject;

/// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
/// World values are composed through the parents on demand, so they are always exact.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& GetGameObject() const { return *owner_; }

    [[nodiscard]] Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    [[nodiscard]] Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    [[nodiscard]] Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    /// Local Euler angles in degrees, each read back in [0, 360).
    [[nodiscard]] Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }

    /// World position.
    [[nodiscard]] Vec3 Position() const;
    void SetPosition(Vec3 world);
    /// World rotation.
    [[nodiscard]] Quat Rotation() const;
    void SetRotation(Quat world);
    /// World Euler angles in degrees, each in [0, 360).
    [[nodiscard]] Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    /// The product of the scales up the hierarchy (exact when no parent is rotated).
    [[nodiscard]] Vec3 LossyScale() const;

    /// Local point -> world point.
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    /// World point -> local point.
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
    /// Local direction -> world direction (rotation only).
    [[nodiscard]] Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    [[nodiscard]] Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }
    /// Moves by a world offset.
    void Translate(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }
    /// Turns about the world z axis by degrees.
    void RotateAboutZ(float degrees) { SetRotation(Quat::AboutZ(degrees) * Rotation()); }

    [[nodiscard]] Transform* Parent() const { return parent_; }
    /// Re-parents (nullptr: to the scene root). With keepWorldPose the world position, rotation
    /// and scale stay as they were; without it the local values stay.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    [[nodiscard]] Transform* Root();
    [[nodiscard]] int ChildCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& Children() const { return children_; }
    [[nodiscard]] int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// A direct child by name, or a path of names separated by '/'; nullptr when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;

    /// Increases whenever this transform or one of its parents moves; colliders compare it to
    /// know when to resynchronise.
    [[nodiscard]] std::uint64_t ChangeStamp() const { return changeStamp_; }
    /// The newest stamp any transform has received: when it has not moved since a caller last
    /// looked, no transform has changed at all.
    [[nodiscard]] static std::uint64_t LatestChangeStamp();

private:
    friend class GameObject;
    friend class Engine;
    void MarkChanged();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    std::uint64_t changeStamp_ = 0;
};

} // namespace Platform
