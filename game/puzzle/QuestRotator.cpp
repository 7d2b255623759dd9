#include "game/puzzle/QuestRotator.h"

#include "game/puzzle/PuzzleTerms.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/MathF.h"
#include "platform/engine/Transform.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>

namespace Tovanel::ILVO {

using Platform::Quat;
using Platform::Vec2;

namespace {
constexpr float kToleranceMarginDegrees = 1e-3f;
} // namespace

void QuestRotator::Describe(Platform::Fields<QuestRotator>& f) {
    f.Base<QuestMovement>()
        .Field("minRotation", &QuestRotator::minRotation)
        .Field("maxRotation", &QuestRotator::maxRotation)
        .Field("clampRotation", &QuestRotator::clampRotation)
        .Field("startRotation", &QuestRotator::startRotation)
        .Field("snappingAngle", &QuestRotator::snappingAngle)
        .Field("timeToRotate", &QuestRotator::timeToRotate);
}

void QuestRotator::Setup(Platform::Transform* newObject) {
    QuestMovement::Setup(newObject);
    CheckInitialAngles(minRotation, maxRotation);
}

void QuestRotator::CheckInitialAngles(float minAngle, float maxAngle) {
    if (minAngle > maxAngle) {
        if (maxAngle >= 0.0f) {
            minAngle -= 360.0f;
        } else {
            maxAngle += 360.0f;
        }
    }
    minRotation = minAngle;
    maxRotation = maxAngle;
}

bool QuestRotator::ClampRotation(float wantedAngle, float minAngle, float maxAngle) {
    float candidate = wantedAngle;
    if (wantedAngle < minAngle && wantedAngle + 360.0f <= maxAngle) {
        candidate = wantedAngle + 360.0f;
    } else if (wantedAngle > maxAngle && wantedAngle - 360.0f >= minAngle) {
        candidate = wantedAngle - 360.0f;
    }
    return candidate < minAngle || candidate > maxAngle;
}

float QuestRotator::AngleUnder180(float a) {
    if (a > 180.0f) return a - 360.0f;
    if (a < -180.0f) return a + 360.0f;
    return a;
}

float QuestRotator::AngleWithCorrectDirection(float last, float newAngle) { return AngleUnder180(newAngle - last); }

Quat QuestRotator::QuatFromAngle(const Platform::Transform& obj, float angle) {
    Platform::Vec3 e = obj.EulerAngles();
    return Quat::Euler(e.x, e.y, angle);
}

float QuestRotator::FingerAngle(Vec2 worldPoint) const {
    Vec2 v = worldPoint - myObject->Position().XY();
    return std::atan2(v.y, v.x) * Platform::MathF::kRadToDeg;
}

void QuestRotator::Activate(Vec2 mousePos) {
    QuestMovement::Activate();
    if (!myObject) return;
    rotationOffset = FingerAngle(mousePos);
    // The hold starts from where the piece stands: a touch without a turn turns nothing, and the
    // smoothing does not pull the piece over from the angle a previous hold (or 0) left behind.
    lastAngle = myObject->EulerAngles().z;
    wantedAngle = lastAngle;
    angleVelocity = 0.0f;
    holding = true;
}

std::pair<Quat, float> QuestRotator::Rotate(Vec2 currentPos) {
    if (!myObject) return {Quat::Identity(), 0.0f};
    const float a = FingerAngle(currentPos);
    // The finger's own turn is added to where the finger wants the piece, not to where the
    // smoothed piece lags behind: the piece follows the whole turn, at any frame rate.
    const float target = wantedAngle + Platform::MathF::DeltaAngle(rotationOffset, a);
    rotationOffset = a;
    if (!clampRotation || !ClampRotation(Platform::MathF::WrapDegrees(target), minRotation, maxRotation))
        wantedAngle = target;
    // Critically damped smoothing taken the short way round; it never overshoots.
    const float angle =
        Platform::MathF::SmoothDampAngle(lastAngle, wantedAngle, angleVelocity, timeToRotate, FrameSeconds());
    const float change = AngleWithCorrectDirection(lastAngle, angle);
    lastAngle = angle;
    return {QuatFromAngle(*myObject, angle), change};
}

std::pair<Quat, float> QuestRotator::SettleOnFinger() {
    if (!myObject || !holding) return {myObject ? myObject->Rotation() : Quat::Identity(), 0.0f};
    holding = false;
    const float change = AngleWithCorrectDirection(lastAngle, wantedAngle);
    lastAngle = wantedAngle;
    angleVelocity = 0.0f;
    return {QuatFromAngle(*myObject, wantedAngle), change};
}

void QuestRotator::DropHold() {
    QuestMovement::DropHold();
    holding = false;
}

float QuestRotator::AngleToGoal(const Quat& rotation, float goalRotation) {
    // The angle of the relative rotation from its half-angle's sine and cosine: well conditioned
    // near 0 and at the tolerance, where an arc cosine of a float loses the last digits.
    const Quat goal = Quat::Euler(0.0f, 0.0f, goalRotation);
    const double dot = static_cast<double>(rotation.w) * goal.w + static_cast<double>(rotation.x) * goal.x +
                       static_cast<double>(rotation.y) * goal.y + static_cast<double>(rotation.z) * goal.z;
    const double cx = static_cast<double>(goal.w) * rotation.x - static_cast<double>(goal.x) * rotation.w -
                      static_cast<double>(goal.y) * rotation.z + static_cast<double>(goal.z) * rotation.y;
    const double cy = static_cast<double>(goal.w) * rotation.y + static_cast<double>(goal.x) * rotation.z -
                      static_cast<double>(goal.y) * rotation.w - static_cast<double>(goal.z) * rotation.x;
    const double cz = static_cast<double>(goal.w) * rotation.z - static_cast<double>(goal.x) * rotation.y +
                      static_cast<double>(goal.y) * rotation.x - static_cast<double>(goal.z) * rotation.w;
    const double sine = std::sqrt(cx * cx + cy * cy + cz * cz);
    return static_cast<float>(Platform::MathF::Degrees(2.0 * std::atan2(sine, std::fabs(dot))));
}

std::pair<bool, int> QuestRotator::CheckForGoal(bool isWinCondidtion,
                                                const std::vector<RotationGoalContainer>& goalRotations) {
    RestoreLayer();
    if (!isWinCondidtion || !myObject) return {false, 0};
    for (const RotationGoalContainer& goal : goalRotations) {
        const float d = AngleToGoal(myObject->Rotation(), goal.goalRotation);
        Platform::Log::Info("Current angle to goal: " + FloatText(d));
        // The margin keeps a piece standing exactly at the tolerance outside despite float
        // read-back error (a turn of 3 degrees reading back as 2.99997).
        if (std::fabs(d) < snappingAngle - kToleranceMarginDegrees) {
            if (myObject->EulerAngles().z != goal.goalRotation) {
                snapArrived = false;
                // A goal that never reads back exactly (-90 reads 270) keeps the routine holding
                // the piece in place; it has arrived all the same.
                RunSnapper(SnapToGoal(goal.goalRotation, snappingSpeed), [this] { return !snapArrived; });
            }
            return {true, goal.goalLayer};
        }
    }
    return {false, 0};
}

Platform::Routine QuestRotator::SnapToGoal(float goalRotation, float speed) {
    while (true) {
        const float z = myObject->EulerAngles().z;
        if (z == goalRotation) {
            snappingCoroutine = {};
            co_return;
        }
        const float dt = FrameSeconds();
        const float eased = AngleToGoal(myObject->Rotation(), goalRotation) * (1.0f - std::exp(-kEaseRate * dt));
        const float step = std::max(speed * dt, eased);
        const Quat target = QuatFromAngle(*myObject, goalRotation);
        if (z > goalRotation - step && z < goalRotation + step) {
            myObject->SetRotation(target);
        } else {
            myObject->SetRotation(Quat::RotateTowards(myObject->Rotation(), target, step));
        }
        snapArrived = AngleToGoal(myObject->Rotation(), goalRotation) < kToleranceMarginDegrees;
        // Followers turn with the snap, so they end where it puts their leader.
        const float change = AngleWithCorrectDirection(z, myObject->EulerAngles().z);
        lastAngle += change;
        if (change != 0.0f && onSnapStep) onSnapStep(change);
        co_await Platform::EndOfFrame{};
    }
}

} // namespace Tovanel::ILVO
