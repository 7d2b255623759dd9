/*
 * Keeps a dragged piece on a segment between two points and lets it snap to an end on release. The
 * ends are stored in a parent's coordinates and converted to world space at each use, so they
 * follow a parent that moves. Activate records the grip offset that later finger positions are
 * corrected by; CheckForGoal then tests the end point before the start point and may start the
 * snap routine.
 */
#include "game/puzzle/QuestDragOnLine.h"

#include "game/puzzle/PuzzleTerms.h"

#include "platform/engine/Transform.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace Tovanel::ILVO {

using Platform::Vec2;
using Platform::Vec3;

void QuestDragOnLine::Describe(Platform::Fields<QuestDragOnLine>& f) {
    f.Base<QuestDrag>()
        .Field("startPos", &QuestDragOnLine::startPos)
        .Field("endPos", &QuestDragOnLine::endPos)
        .Field("lineSnappingDistance", &QuestDragOnLine::lineSnappingDistance)
        .Field("captureShare", &QuestDragOnLine::captureShare)
        .Field("lineSnappingSpeed", &QuestDragOnLine::lineSnappingSpeed);
}

Vec2 QuestDragOnLine::LineFramePoint(Vec2 linePoint) const {
    // With no frame to convert from, the stored point is taken as a world point.
    const Platform::Transform* frame = useLocalCdnts ? (myObject ? myObject->Parent() : nullptr) : LevelParent();
    const Vec3 local(linePoint.x, linePoint.y, 0.0f);
    return (frame ? frame->TransformPoint(local) : local).XY();
}

Vec2 QuestDragOnLine::InternalStartPos() const { return LineFramePoint(startPos); }

float QuestDragOnLine::CaptureDistance() const {
    return std::max(lineSnappingDistance, captureShare * (InternalEndPos() - InternalStartPos()).Length());
}
Vec2 QuestDragOnLine::InternalEndPos() const { return LineFramePoint(endPos); }

void QuestDragOnLine::Activate(Vec2 mousePos) {
    QuestMovement::Activate();
    if (!myObject) return;
    const Vec3 position = myObject->Position();
    // Keeps the piece from jumping to the finger: held at (2, 0) by a finger at (2.5, 0.5), the
    // offset is (-0.5, -0.5).
    offset = position.XY() - mousePos;
    Platform::Log::Info("Distance: " + FloatText(offset.Length()) + " manual Y: " + FloatText(position.y - mousePos.y));
}

Vec2 QuestDragOnLine::ClosestPointOnLine(Vec2 p) const {
    const Vec2 a = InternalStartPos();
    const Vec2 b = InternalEndPos();
    const Vec2 dir = (b - a).Normalized();
    const float lengthSqr = (b - a).SqrLength();
    const float d = Vec2::Dot(dir, p - a);
    // The sign has to be tested before squaring, which would lose it. On a line from (0, 0) to (4,
    // 0), a point at x = -5 gives d = -5 and returns the start; compared as 25 >= 16 it would
    // return the end.
    if (d <= 0.0f) return a;
    if (d * d >= lengthSqr) return b;
    return a + dir * d;
}

Vec2 QuestDragOnLine::ClosestPointWithOffset(Vec2 mousePos) const { return ClosestPointOnLine(mousePos + offset); }

float QuestDragOnLine::TransitionPoint() const {
    if (!myObject) return 0.0f;
    const Vec2 a = InternalStartPos();
    const Vec2 b = InternalEndPos();
    const float lengthSqr = (b - a).SqrLength();
    if (lengthSqr <= 0.0f) return 0.0f; // a line without length has no way to travel
    // A ratio of squared lengths, so it does not grow evenly along the line: half way gives 0.25,
    // the far end 1.
    return (a - myObject->Position().XY()).SqrLength() / lengthSqr;
}

std::pair<bool, int> QuestDragOnLine::CheckForGoal(float snappingToGoal, bool isWinCondidtion, float snappingSpeed) {
    RestoreSortingLayer();
    RestoreLayer();
    if (!myObject) return {false, 0};
    const Vec2 q = myObject->Position().XY();
    bool reached = false;
    // Only the end point can count as reached; a snap to the start just tidies the piece away. The
    // result is reported at once, while the snap may still be running.
    if (CheckForSnapping(InternalEndPos(), q, snappingSpeed, snappingToGoal)) {
        reached = isWinCondidtion;
    } else {
        (void)CheckForSnapping(InternalStartPos(), q, snappingSpeed, snappingToGoal);
    }
    return {reached, reached ? -1 : 0};
}

bool QuestDragOnLine::CheckForSnapping(Vec2 goalPos, Vec2 currentPos, float snappingSpeed, float snappingToGoal) {
    const float distanceSqr = (goalPos - currentPos).SqrLength();
    // A piece already on the point needs no routine, but still counts as snapped through the
    // return below.
    if (distanceSqr < snappingToGoal * snappingToGoal && !SamePosition(goalPos, currentPos)) {
        RunSnapper(SnapToGoal(Vec3(goalPos.x, goalPos.y, 0.0f), snappingSpeed));
        return true;
    }
    return SamePosition(goalPos, currentPos);
}

Platform::Routine QuestDragOnLine::SnapToGoal(Vec3 snapPos, float snappingSpeed) {
    float t = 0.0f;
    while (true) {
        const Vec3 current = myObject->Position();
        if (SamePosition(current, snapPos)) {
            // Close enough to stop: land exactly, so that followers reach their ends too.
            if (current != snapPos) {
                myObject->SetPosition(snapPos);
                if (onSnapStep) onSnapStep();
            }
            snappingCoroutine = {};
            co_return;
        }
        // t keeps growing and is applied to the distance that is left: with 0.1 added per frame,
        // 0.9 of the way remains after the first step and 0.72 after the second. Once t reaches 1
        // the piece lands exactly.
        t += snappingSpeed * FrameSeconds();
        // Each step starts from where the piece is, so the movement slows as it arrives.
        myObject->SetPosition(t >= 1.0f ? snapPos : Vec3::LerpUnclamped(current, snapPos, t));
        // Followers move with the snap, so they end where it puts their leader.
        if (onSnapStep) onSnapStep();
        co_await Platform::EndOfFrame{};
    }
}

} // namespace Tovanel::ILVO
