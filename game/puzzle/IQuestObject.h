#pragma once

#include "game/puzzle/IHint.h"

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Vec2.h"
#include "platform/engine/Vec3.h"

#include <string>

namespace Tovanel::ILVO {

/// Anything the player can hold with the finger: a puzzle piece or a card dragged in from the
/// collection. All positions are world positions. Implementations are scene components, so
/// other systems keep them through QuestHandle and see them vanish with their object.
class IQuestObject : public IHint {
public:
    /// What a tap does to the object when taps move pieces: Press acts as a touch that lifts at
    /// once, PickUp keeps it held until a second tap puts it down, Step moves it one step.
    enum class TapRule { Press, PickUp, Step };

    /// The finger went down on the object at world point newPos.
    virtual void Activate(Platform::Vec2 newPos) = 0;
    /// The finger moved by delta (world units since the previous call) to newPos.
    virtual void Move(Platform::Vec2 delta, Platform::Vec2 newPos) = 0;
    /// The finger rests on the held object at newPos this frame (no movement, no drop yet).
    /// Nothing by default.
    virtual void FingerRests(Platform::Vec2 /*newPos*/) {}
    /// The finger was lifted, or the hold ended, at currentPos.
    virtual void Release(Platform::Vec2 currentPos) = 0;
    /// Wakes the object or puts it to sleep; raises no event.
    virtual void AwakeObject(bool doesAwake) = 0;
    /// The hold ended without a release (a game-state change): undo what holding changed, such
    /// as the held-piece layer and sorting, without a goal check. Nothing by default.
    virtual void DropHold() {}
    /// The finger went down on the object while it cannot move (asleep or locked): it shows
    /// that it is held back. Nothing by default.
    virtual void Resist() {}
    /// How a tap moves the object. Press by default.
    [[nodiscard]] virtual TapRule TapMoves() const { return TapRule::Press; }
    /// For a Step object: the world point a finger that went down at tapPos would have to move
    /// to for one step (the tap's side of the object chooses the way). tapPos by default.
    [[nodiscard]] virtual Platform::Vec2 TapStepTarget(Platform::Vec2 tapPos) const { return tapPos; }
    /// A tap picked the object up (true) or the tap hold ended (false): it shows that it is held.
    /// Nothing by default.
    virtual void ShowTapHold(bool /*held*/) {}
    /// A tap on the object held by a tap (or outside the play column) takes it back: it is
    /// released where the finger picked it up, so it goes back where it was.
    virtual void CancelTapHold(Platform::Vec2 pickPos) { Release(pickPos); }

    [[nodiscard]] virtual bool IsWinCondition() const = 0;
    [[nodiscard]] virtual int CurrentGoalLayer() const = 0;
    /// World point of the goal marker (the point goal events carry).
    [[nodiscard]] virtual Platform::Vec3 WinPosition() const = 0;
    [[nodiscard]] virtual bool IsAwake() const = 0;
    [[nodiscard]] virtual bool IsInteractive() const = 0;
    [[nodiscard]] virtual bool IsWinGroup() const = 0;
    [[nodiscard]] virtual int WinGroupNumber() const = 0;
    [[nodiscard]] virtual bool HasWon() const = 0;

    /// The text form appended to log lines (the object's name).
    [[nodiscard]] virtual std::string LogName() const = 0;
};

using QuestHandle = Platform::Handle<IQuestObject>;

/// A handle that empties when the implementing component is destroyed; empty for null or for
/// an implementation that is not an engine object.
[[nodiscard]] inline QuestHandle MakeQuestHandle(IQuestObject* quest) {
    const auto* owner = dynamic_cast<const Platform::Object*>(quest);
    return QuestHandle::FromOwner(owner, owner ? quest : nullptr);
}

} // namespace Tovanel::ILVO
