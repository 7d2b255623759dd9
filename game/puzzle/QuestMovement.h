#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Routine.h"

#include <functional>

namespace Platform {
class Transform;
}

namespace Tovanel::ILVO {

/// Common base of the behaviours that move a piece: remembers the piece's transform, marks the
/// piece as held on activation and owns the snapping routine, which runs on the frame
/// dispatcher. Owned by the piece; the transform it keeps belongs to the piece's own object.
class QuestMovement {
public:
    QuestMovement() = default;
    QuestMovement(const QuestMovement&) = default;
    QuestMovement& operator=(const QuestMovement&) = default;
    virtual ~QuestMovement() = default;

    /// Stores the piece's transform.
    virtual void Setup(Platform::Transform* newObject);
    /// Marks the piece as held (object layer 9) and stops a snap still running.
    virtual void Activate();
    /// The hold ended without a release: the piece goes back to the object layer it had.
    virtual void DropHold();
    /// Stops a running snap (the piece's teardown).
    void Reset();
    /// Stops the snapping routine on the dispatcher, if one is running, and forgets it.
    void CheckAndStopSnapper();

    /// Object layer of the piece before it was picked up.
    int initialLayer = 0;
    /// The piece's transform (set by Setup).
    Platform::Transform* myObject = nullptr;
    /// Line ends are given in the piece's parent's coordinates instead of the level parent's.
    bool useLocalCdnts = false;
    /// The snapping routine running on the dispatcher, if any.
    Platform::RoutineHandle snappingCoroutine;

    static void Describe(Platform::Fields<QuestMovement>& f) {
        f.Field("useLocalCdnts", &QuestMovement::useLocalCdnts);
    }

protected:
    /// Starts a snapping routine on the dispatcher and keeps it in snappingCoroutine.
    /// stillMoving tells a routine that holds its piece in place from one that moves it.
    void RunSnapper(Platform::Routine routine, std::function<bool()> stillMoving = {});
    /// The scaled frame time.
    [[nodiscard]] float FrameSeconds() const;
    /// Puts the piece back on initialLayer.
    void RestoreLayer() const;
};

} // namespace Tovanel::ILVO
