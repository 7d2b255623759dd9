#pragma once

#include "framework/core/EventArgs.h"
#include "framework/core/MonoListener.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Rgba.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vec3.h"
#include "platform/render/SpriteRenderer.h"

#include <utility>
#include <vector>

namespace Tovanel::ILVO {

class IQuestObject;
class QuestObjectView;

/// A level's reaction to progress (content type "ExternalObjectListener"): when a watched
/// piece reaches its goal (OBJECT_WIN) or reports at all (OBJECT_CHANGE), when a win group is
/// complete (GROUP_WIN) or when the level is cleared (LEVEL_WIN), it switches objects off and
/// on, wakes or freezes pieces, glides an object from startPos to endPos and fades sprites to
/// a colour. Its preparation runs after the pieces' own creation step in the same load (its
/// execution order is later), so pieces it puts to sleep stay asleep.
class ExternalObjectListener final : public Framework::MonoListener {
public:
    static constexpr int kExecutionOrder = 100;

    enum class Type { OBJECT_WIN = 0, GROUP_WIN = 1, LEVEL_WIN = 2, OBJECT_CHANGE = 3 };

    /// A piece reported: e = (win position, (goal reached, is win condition)).
    void OnGoalReached(const void* sender, const Framework::EventArgs<Platform::Vec3, std::pair<bool, bool>>& e);
    /// A group was checked: e = (group number, complete).
    void OnGroupGoalChanged(const void* sender, const Framework::EventArgs<int, bool>& e);
    /// The reaction (also the handler of a cleared level).
    void OnObjectGoal();

    void Awake() override;
    void OnDestroy() override;
    ~ExternalObjectListener() override;

    /// The running glide and fade, if any.
    [[nodiscard]] const Platform::RoutineHandle& ShiftingCoroutine() const { return shiftingCoroutine; }
    [[nodiscard]] const Platform::RoutineHandle& TintCoroutine() const { return tintCoroutine; }

    // Level data.
    Type listenerType = Type::OBJECT_WIN;
    Platform::Handle<QuestObjectView> objectListeningTo;
    bool isDeactivatingObject = false;
    std::vector<Platform::Handle<Platform::GameObject>> deactivateObj;
    bool isActivatingObject = false;
    std::vector<Platform::Handle<Platform::GameObject>> activateObj;
    bool isAwakeningObjects = false;
    std::vector<Platform::Handle<QuestObjectView>> awakeObj;
    bool isSleepingObjects = false;
    std::vector<Platform::Handle<QuestObjectView>> sleepObj;
    int groupListeningTo = 0;
    bool isShiftingObject = false;
    Platform::Handle<Platform::Transform> objectToShift;
    bool useLocalPositions = false;
    Platform::Vec3 startPos;
    Platform::Vec3 endPos;
    /// Growth per second of the glide parameter (the glide takes 1 / shiftingSpeed seconds).
    float shiftingSpeed = 1.0f;
    bool isColorChange = false;
    std::vector<Platform::Handle<Platform::SpriteRenderer>> spritesToTint;
    Platform::Rgba targetColor;
    /// Duration of the fade in seconds.
    float colorLerpTime = 0.0f;

    static void Describe(Platform::Fields<ExternalObjectListener>& f);

private:
    void ActivateObjects(const std::vector<Platform::Handle<Platform::GameObject>>& objects, bool doActivate);
    void AwakeObjects(const std::vector<Platform::Handle<QuestObjectView>>& pieces, bool doAwake);
    /// Glides objectToShift from startPos to endPos, read as local positions or as positions in
    /// the level.
    [[nodiscard]] Platform::Routine DoShift(bool local);
    [[nodiscard]] Platform::Routine ColorTint(std::vector<Platform::Rgba> startColors);
    void Unsubscribe();
    /// Logs a flag set without the objects it needs (once per field).
    void ReportMissing(const char* flag, const char* field) const;

    Platform::RoutineHandle shiftingCoroutine;
    Platform::RoutineHandle tintCoroutine;
};

} // namespace Tovanel::ILVO
