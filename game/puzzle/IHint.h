#pragma once

namespace Platform {
class Transform;
}

namespace Tovanel::ILVO {

/// Anything a hint can point at: a puzzle piece, a goal spot, a marked place in a level.
class IHint {
public:
    virtual ~IHint() = default;

    /// True while a hint may point here (for a piece: awake and not won).
    [[nodiscard]] virtual bool IsHinting() = 0;
    /// The transform a hint flies to; owned by the scene, never null for a live target.
    [[nodiscard]] virtual Platform::Transform* HintTransform() = 0;
};

} // namespace Tovanel::ILVO
