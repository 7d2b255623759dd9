#pragma once

#include "game/puzzle/QuestDrag.h"

#include "platform/engine/Vec2.h"
#include "platform/engine/Vec3.h"

#include <functional>
#include <utility>

namespace Tovanel::ILVO {

/// The behaviour of a line piece: it slides along the segment from startPos to endPos after the
/// finger's projection; on release it eases onto the end (its goal) or back to the start when
/// it is within its capture distance: lineSnappingDistance, or captureShare of the line's
/// length when that is more, so that a release that looks home is home on any line. The ends are given in the line
/// frame: the piece's parent with useLocalCdnts, else the level parent; they are turned into world points at every use,
/// so a moving frame carries the line along.
class QuestDragOnLine : public QuestDrag {
public:
    using QuestMovement::Activate;

    /// The finger went down at world point mousePos.
    void Activate(Platform::Vec2 mousePos);
    /// The closest point of the segment to p (world).
    [[nodiscard]] Platform::Vec2 ClosestPointOnLine(Platform::Vec2 p) const;
    /// The piece's new position for a finger at mousePos: it keeps its grab offset, on the segment.
    [[nodiscard]] Platform::Vec2 ClosestPointWithOffset(Platform::Vec2 mousePos) const;
    /// The square of the travelled fraction of the line: 0 at the start, 0.25 halfway, 1 at the end.
    [[nodiscard]] float TransitionPoint() const;
    /// On release: (reached, -1) at the end for a win condition, else (false, 0).
    [[nodiscard]] std::pair<bool, int> CheckForGoal(float snappingToGoal, bool isWinCondidtion, float snappingSpeed);

    /// World distance from an end within which a release snaps to it.
    [[nodiscard]] float CaptureDistance() const;
    /// World-space ends of the line.
    [[nodiscard]] Platform::Vec2 InternalStartPos() const;
    [[nodiscard]] Platform::Vec2 InternalEndPos() const;

    Platform::Vec2 startPos;
    Platform::Vec2 endPos;
    /// Piece position minus finger position at the touch.
    Platform::Vec2 offset;
    /// World distance within which a release snaps to an end (at least).
    float lineSnappingDistance = 0.1f;
    /// Share of the line's length within which a release snaps to an end (at least).
    float captureShare = kDefaultCaptureShare;
    static constexpr float kDefaultCaptureShare = 0.15f;
    /// Growth per second of the snapping routine's parameter.
    float lineSnappingSpeed = 2.0f;
    /// Called after every step the snapping routine moves the piece (followers move with it).
    std::function<void()> onSnapStep;

    static void Describe(Platform::Fields<QuestDragOnLine>& f);

private:
    [[nodiscard]] bool CheckForSnapping(Platform::Vec2 goalPos, Platform::Vec2 currentPos, float snappingSpeed,
                                        float snappingToGoal);
    [[nodiscard]] Platform::Routine SnapToGoal(Platform::Vec3 snapPos, float snappingSpeed);
    [[nodiscard]] Platform::Vec2 LineFramePoint(Platform::Vec2 linePoint) const;
};

} // namespace Tovanel::ILVO
