/*
 * Scalar helpers for stepping, angle wrapping, smoothing and comparison, with angles in degrees.
 * They hold no state; SmoothDamp's velocity belongs to the caller, who passes the same variable
 * each frame.
 */
#include "platform/engine/MathF.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace MathF {

float MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target prevents overshoot: from 9 towards 10 with a step of 3 gives
    // 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

float WrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r = 0.0f; // fmod of tiny negatives can round up to 360
    return r;
}

float DeltaAngle(float currentDegrees, float targetDegrees) {
    float d = WrapDegrees(targetDegrees - currentDegrees);
    // The result lies above -180 and up to 180: from 10 to 350 the wrapped 340 becomes -20.
    return d > 180.0f ? d - 360.0f : d;
}

float SmoothDamp(float current, float target, float& velocity, float smoothSeconds, float deltaSeconds,
                 float maxSpeed) {
    // Critically damped spring, integrated with the usual rational approximation of exp.
    smoothSeconds = std::max(0.0001f, smoothSeconds);
    float omega = 2.0f / smoothSeconds;
    float x = omega * deltaSeconds;
    float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothSeconds;
    // Limits speed by shortening the distance: maxSpeed 10 over 0.5 seconds treats a gap of 20 as
    // 5.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaSeconds;
    velocity = (velocity - omega * temp) * expo;
    float output = target + (change + temp) * expo;
    // True once the output reaches or passes the real target from either side; it then snaps there
    // and velocity becomes 0.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = deltaSeconds > 0.0f ? (output - originalTarget) / deltaSeconds : 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothSeconds, float deltaSeconds,
                      float maxSpeed) {
    // From 350 to 10 the target becomes 370, so the result may leave 0-360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothSeconds, deltaSeconds, maxSpeed);
}

bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

} // namespace MathF

} // namespace Platform
