#pragma once

#include "game/puzzle/QuestMovement.h"
#include "game/puzzle/RotationGoalContainer.h"

#include "platform/engine/Quat.h"
#include "platform/engine/Vec2.h"

#include <functional>
#include <utility>
#include <vector>

namespace Tovanel::ILVO {

/// The behaviour of a rotation piece: it turns about its pivot with the finger's direction,
/// smoothed, optionally limited to [minRotation, maxRotation]; on release it counts a goal
/// angle closer than snappingAngle and turns the rest of the way by itself. Angles are degrees
/// about the world z axis.
class QuestRotator : public QuestMovement {
public:
    using QuestMovement::Activate;

    /// Stores the transform and normalises the bounds.
    void Setup(Platform::Transform* newObject) override;
    /// The finger went down at world point mousePos.
    void Activate(Platform::Vec2 mousePos);
    /// The finger moved to currentPos: the rotation to apply and the signed change in degrees.
    /// The piece follows the finger's whole turn since the touch (smoothed), however many moves
    /// it took.
    [[nodiscard]] std::pair<Platform::Quat, float> Rotate(Platform::Vec2 currentPos);
    /// At the end of a hold: the rotation where the finger left the piece and the change from the
    /// last applied angle (what the smoothing had not caught up yet); no change outside a hold.
    [[nodiscard]] std::pair<Platform::Quat, float> SettleOnFinger();
    /// The hold ended without a release.
    void DropHold() override;
    /// The angle in degrees (0 to 180) between rotation and the goal angle about z.
    [[nodiscard]] static float AngleToGoal(const Platform::Quat& rotation, float goalRotation);
    /// On release: (reached, goal layer) of the first goal closer than snappingAngle; only a win
    /// condition can reach one.
    [[nodiscard]] std::pair<bool, int> CheckForGoal(bool isWinCondidtion,
                                                    const std::vector<RotationGoalContainer>& goalRotations);
    /// Turns the piece to goalRotation at snappingSpeed degrees per second; ends only when the
    /// read-back angle equals the goal exactly.
    [[nodiscard]] Platform::Routine SnapToGoal(float goalRotation, float snappingSpeed);

    /// Makes min not above max by moving one bound a turn (300, 60) -> (-60, 60); stores both.
    void CheckInitialAngles(float minAngle, float maxAngle);
    /// True when wantedAngle is not allowed, also after trying it one turn up or down.
    [[nodiscard]] static bool ClampRotation(float wantedAngle, float minAngle, float maxAngle);
    /// The change from lastAngle to newAngle, brought under 180 degrees.
    [[nodiscard]] static float AngleWithCorrectDirection(float lastAngle, float newAngle);
    /// One turn subtracted above 180 or added below -180.
    [[nodiscard]] static float AngleUnder180(float a);
    /// obj's rotation with its x and y Euler angles and z = angle.
    [[nodiscard]] static Platform::Quat QuatFromAngle(const Platform::Transform& obj, float angle);

    float minRotation = 0.0f;
    float maxRotation = 0.0f;
    bool clampRotation = false;
    /// Stored with the level; nothing reads it.
    float startRotation = 0.0f;
    /// A goal counts when the piece is closer to it than this (strictly): a generous capture,
    /// so that a release that looks right is right.
    float snappingAngle = kDefaultCaptureDegrees;
    static constexpr float kDefaultCaptureDegrees = 15.0f;
    /// Least degrees per second of the snapping routine; not level data. Far from its goal the
    /// piece eases faster: each second it closes all but e^-kEaseRate of the rest.
    float snappingSpeed = 5.0f;
    static constexpr float kEaseRate = 8.0f;
    /// The smoothed angle of the last move; starts at 0 and is never reset.
    float lastAngle = 0.0f;
    /// Direction from the pivot to the finger at the previous step.
    float rotationOffset = 0.0f;
    /// Velocity of the angle smoothing; never reset.
    float angleVelocity = 0.0f;
    /// Smoothing time in seconds.
    float timeToRotate = 0.01f;
    /// Where the finger's turn puts the piece (before smoothing) during a hold.
    float wantedAngle = 0.0f;
    /// Called with the change in degrees of every step the snapping routine turns the piece.
    std::function<void(float)> onSnapStep;

    static void Describe(Platform::Fields<QuestRotator>& f);

private:
    [[nodiscard]] float FingerAngle(Platform::Vec2 worldPoint) const;

    bool holding = false;
    /// The snapping routine has put the piece on its goal angle (it may go on holding it there).
    bool snapArrived = false;
};

} // namespace Tovanel::ILVO
