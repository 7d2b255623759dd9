#pragma once

#include "game/puzzle/IQuestObject.h"

#include "framework/core/Event.h"
#include "framework/core/EventArgs.h"
#include "framework/core/GameExtensions.h"

#include <unordered_map>
#include <vector>

namespace Tovanel::ILVO {

/// The registry of the win conditions of the level being played. The game manager makes one
/// when a level scene starts loading and drops it when the level is cleared or torn down; win
/// pieces register as they are created, in creation order, and every goal report of one
/// re-checks its win group and the whole level. Holds references to pieces only.
///
/// The level rule: every registered condition has won, and all conditions whose goal layer is
/// not -1 report the same layer (-1 fits every layer).
class LevelManager final : public Framework::ILevelRegistry {
public:
    LevelManager() = default;

    /// Adds a condition unless it is registered already.
    void RegisterWinCondition(IQuestObject* newCondition);
    /// A piece reported a goal decision: group check, level check, and on a cleared level
    /// OnLevelCleared and the game manager's LevelCleared, which drops this registry; nothing
    /// of it may be used after this call returns true from the level check.
    void ChangeWinCondition(IQuestObject* changedCondition);
    /// True when the group has members and all of them have won; logs the outcome.
    [[nodiscard]] bool CheckForGroupClear(int groupNumber);
    /// True when the level rule holds; logs the first reason why not, or "Level cleared!".
    [[nodiscard]] bool CheckForLevelClear();
    /// The registered conditions a hint may point at, in registration order.
    [[nodiscard]] std::vector<IQuestObject*> GetUnfinishedObjs() const;
    /// One of GetUnfinishedObjs drawn at random, or null when there is none.
    [[nodiscard]] IQuestObject* GetRandomObj() const;
    /// Forgets every condition.
    void Reset() override;

    /// Registered conditions still alive, in registration order.
    [[nodiscard]] std::vector<IQuestObject*> WinConditions() const;

    /// Raised when the level rule holds (class-wide; handlers outlive one registry).
    static Framework::Event<> OnLevelCleared;
    /// Raised after every report of a win condition: (group number tested, group complete).
    static Framework::Event<const void*, const Framework::EventArgs<int, bool>&> OnGroupGoalChanged;

private:
    void CheckForGroupGoal(IQuestObject& changedCondition);

    std::vector<QuestHandle> winConditions;
    std::unordered_map<const IQuestObject*, std::size_t> registered; // where each was put in winConditions
};

} // namespace Tovanel::ILVO
