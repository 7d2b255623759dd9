#pragma once

#include "game/hints/HintMove.h"

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"

#include <memory>

namespace Platform {
class GameObject;
class LineRenderer;
class SpriteRenderer;
class Transform;
} // namespace Platform

namespace Tovanel::ILVO {

/// What a repeated hint draws over a piece, for a few seconds and then gone: the move's path
/// as a soft line with an arrowhead at its end (a ring for a tap), and from the third ask on a
/// ghost finger that goes down at the path's start, follows it once and lifts. It never touches
/// the piece. Made by the hint button under the level's content, so it leaves with the level.
class HintGuide final : public Platform::Component {
public:
    static constexpr float kShownSeconds = 2.6f;
    static constexpr float kFadeSeconds = 0.3f;
    /// The ghost finger: resting at the start, following the path, resting at the end.
    static constexpr float kFingerRestSeconds = 0.35f;
    static constexpr float kFingerMoveSeconds = 1.3f;

    /// A guide for this move under parent; with a finger sprite, the ghost finger plays it.
    static HintGuide& Create(Platform::Transform& parent, const HintMove& move,
                             std::shared_ptr<Platform::Sprite> finger);

    [[nodiscard]] const HintMove& Move() const { return move; }
    [[nodiscard]] Platform::SpriteRenderer* Finger() const { return finger.Get(); }
    /// The ghost finger's world point at time t of the guide (seconds).
    [[nodiscard]] Platform::Vec2 FingerAt(float t) const;

    void Start() override;

private:
    Platform::Routine Play();
    void SetStrength(float alpha);

    HintMove move;
    Platform::Handle<Platform::LineRenderer> line;
    Platform::Handle<Platform::LineRenderer> head;
    Platform::Handle<Platform::SpriteRenderer> finger;
};

} // namespace Tovanel::ILVO
