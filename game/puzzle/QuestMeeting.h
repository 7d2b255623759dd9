#pragma once

#include "framework/core/Event.h"
#include "framework/core/EventArgs.h"
#include "framework/core/NonMonoListener.h"

#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"

#include <vector>

namespace Tovanel::ILVO {

/// The behaviour of a meeting piece, built by the piece when it is created: every frame of
/// MAIN_PHASE it looks for the goal spot drawn on top under its pivot (object layer 8 only)
/// and, when that is one of its partners, reports the meeting once and stops ticking.
class QuestMeeting final : public Framework::NonMonoListener {
public:
    /// Keeps both references and subscribes to frame ticks.
    QuestMeeting(Platform::Transform* parentObj, std::vector<Platform::Handle<Platform::Transform>> waitForObjects);
    ~QuestMeeting() override;

    void OnUpdate() override;
    /// Stops ticking (the piece's teardown).
    void Reset();

    [[nodiscard]] bool ReachedGoal() const { return reachedGoal; }

    /// Raised once, with true, when a partner is met; the sender is this object.
    Framework::Event<const void*, const Framework::EventArgs<bool>&> OnGoalReached;

    Platform::Transform* parentObject = nullptr;
    std::vector<Platform::Handle<Platform::Transform>> objectsToMeet;

private:
    bool reachedGoal = false;
};

} // namespace Tovanel::ILVO
