#pragma once

#include "platform/engine/Vec2.h"
#include "platform/engine/Vec3.h"
#include "platform/physics/Physics2D.h"

#include <string>

namespace Platform {
class Transform;
}

namespace Tovanel::ILVO {

class LevelManager;
class InputManager;

/// Object layer of goal spots and meeting partners.
inline constexpr int kGoalObjectLayer = 8;
/// Object layer of the piece that is being held.
inline constexpr int kHeldObjectLayer = 9;
/// Object layer that pickup ignores.
inline constexpr int kIgnoredObjectLayer = 10;
/// Every object layer except the held piece's (drop ray casts).
inline constexpr int kAllButHeldMask = ~Platform::Physics2D::LayerBit(kHeldObjectLayer);
/// Only the goal-spot layer (meeting tests).
inline constexpr int kGoalObjectMask = Platform::Physics2D::LayerBit(kGoalObjectLayer);
/// Sorting layer of a held drag-and-drop piece.
inline constexpr const char* kActiveObjectSortingLayer = "ActiveObject";

/// Two positions count as equal when their squared distance is below this.
inline constexpr float kSamePositionSqr = 1e-10f;

[[nodiscard]] inline bool SamePosition(Platform::Vec3 a, Platform::Vec3 b) {
    Platform::Vec3 d = a - b;
    return Platform::Vec3::Dot(d, d) < kSamePositionSqr;
}
[[nodiscard]] inline bool SamePosition(Platform::Vec2 a, Platform::Vec2 b) {
    return (a - b).SqrLength() < kSamePositionSqr;
}

/// "True" or "False", as the log lines spell flags.
[[nodiscard]] inline const char* BoolText(bool value) { return value ? "True" : "False"; }
/// Shortest text that reads back as the same float.
[[nodiscard]] std::string FloatText(float value);
/// The text form of a transform in log lines: its object's name ("null" when absent).
[[nodiscard]] std::string TransformText(const Platform::Transform* transform);

/// The level parent, or null when no registry or no parent is set.
[[nodiscard]] Platform::Transform* LevelParent();
/// Level-parent coordinates to world (unchanged when there is no level parent).
[[nodiscard]] Platform::Vec3 LevelToWorld(Platform::Vec3 levelPoint);

/// The current level's win-condition registry, or null outside a level.
[[nodiscard]] LevelManager* CurrentLevelManager();
/// The game's input service, or null before the game manager made it.
[[nodiscard]] InputManager* CurrentInputManager();

} // namespace Tovanel::ILVO
