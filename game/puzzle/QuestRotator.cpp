#include "game/puzzle/QuestRotator.h"

#include "game/puzzle/PuzzleTerms.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>

namespace Tovanel::ILVO {

using Platform::Quat;
using Platform::Vec2;

namespace {
constexpr float kRadToDeg = 57.29578f;
}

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
    return std::atan2(v.y, v.x) * kRadToDeg;
}

void QuestRotator::Activate(Vec2 mousePos) {
    QuestMovement::Activate();
    if (myObject) rotationOffset = FingerAngle(mousePos);
}

float QuestRotator::SmoothAngle(float target, float deltaSeconds) {
    // Critically damped smoothing taken the short way round; it never overshoots.
    const float goal = lastAngle + Platform::MathF::DeltaAngle(lastAngle, target);
    const float smooth = std::max(0.0001f, timeToRotate);
    const float omega = 2.0f / smooth;
    const float x = omega * deltaSeconds;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float c = lastAngle - goal;
    const float k = (angleVelocity + omega * c) * deltaSeconds;
    angleVelocity = (angleVelocity - omega * k) * e;
    float angle = goal + (c + k) * e;
    if ((goal - lastAngle > 0.0f) == (angle > goal)) {
        angle = goal;
        angleVelocity = 0.0f;
    }
    return angle;
}

std::pair<Quat, float> QuestRotator::Rotate(Vec2 currentPos) {
    if (!myObject) return {Quat::Identity(), 0.0f};
    const float a = FingerAngle(currentPos);
    const float currentZ = myObject->EulerAngles().z;
    float target = a + currentZ - rotationOffset;
    if (clampRotation && ClampRotation(target, minRotation, maxRotation)) target = currentZ;
    rotationOffset = a;
    const float angle = SmoothAngle(target, FrameSeconds());
    const float change = AngleWithCorrectDirection(lastAngle, angle);
    lastAngle = angle;
    return {QuatFromAngle(*myObject, angle), change};
}

std::pair<bool, int> QuestRotator::CheckForGoal(bool isWinCondidtion,
                                                const std::vector<RotationGoalContainer>& goalRotations) {
    RestoreLayer();
    if (!isWinCondidtion || !myObject) return {false, 0};
    for (const RotationGoalContainer& goal : goalRotations) {
        const float d = Quat::Angle(myObject->Rotation(), Quat::Euler(0.0f, 0.0f, goal.goalRotation));
        Platform::Log::Info("Current angle to goal: " + FloatText(d));
        if (std::fabs(d) < snappingAngle) {
            if (myObject->EulerAngles().z != goal.goalRotation) RunSnapper(SnapToGoal(goal.goalRotation, snappingSpeed));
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
        const float step = speed * FrameSeconds();
        const Quat target = QuatFromAngle(*myObject, goalRotation);
        if (z > goalRotation - step && z < goalRotation + step) {
            myObject->SetRotation(target);
        } else {
            myObject->SetRotation(Quat::RotateTowards(myObject->Rotation(), target, step));
        }
        co_await Platform::EndOfFrame{};
    }
}

} // namespace Tovanel::ILVO
