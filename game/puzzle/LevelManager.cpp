/*
 * Keeps weak handles to the pieces that decide a level and judges each goal report against them. A
 * report goes to the group check first, whose result is announced for any outcome, then to the
 * level check, which ends the level through the game manager. Pieces may be destroyed while
 * registered, so each walk over the handles skips empty ones and indices into the list stay valid
 * until Reset.
 */
#include "game/puzzle/LevelManager.h"

#include "game/levels/CardProgress.h"
#include "game/puzzle/PuzzleTerms.h"

#include "framework/core/GameManagerView.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <string>

namespace Tovanel::ILVO {

Framework::Event<> LevelManager::OnLevelCleared;
Framework::Event<const void*, const Framework::EventArgs<int, bool>&> LevelManager::OnGroupGoalChanged;

void LevelManager::RegisterWinCondition(IQuestObject* newCondition) {
    if (!newCondition) return;
    // A piece freed during the level leaves an empty handle; its address may come back.
    auto [at, added] = registered.emplace(newCondition, winConditions.size());
    // A known address is the same piece only if its slot still yields this pointer. Otherwise a
    // new piece took over the address: it gets a fresh slot at the end, and the dead slot stays
    // behind so that the other stored indices keep their meaning.
    if (!added && winConditions[at->second].Get() == newCondition) return;
    at->second = winConditions.size();
    winConditions.push_back(MakeQuestHandle(newCondition));
}

void LevelManager::ChangeWinCondition(IQuestObject* changedCondition) {
    if (!changedCondition || !changedCondition->IsWinCondition()) return;
    CheckForGroupGoal(*changedCondition);
    if (CheckForLevelClear()) {
        // Raised before the manager is told, so handlers still find the registry filled.
        if (OnLevelCleared.HasHandlers()) OnLevelCleared.Raise();
        // LevelCleared resets and drops this registry: nothing of it may be touched afterwards.
        if (Framework::GameManagerView* manager = Framework::GameManagerView::Instance()) {
            manager->LevelCleared();
            // The last card shows its picture from now on, in this run and the next ones.
            if (manager->ShowGameOver()) CardProgress::RecordGameWon();
        }
    }
}

void LevelManager::CheckForGroupGoal(IQuestObject& changedCondition) {
    const int n = changedCondition.WinGroupNumber();
    const bool complete = CheckForGroupClear(n);
    if (OnGroupGoalChanged.HasHandlers()) OnGroupGoalChanged.Raise(this, Framework::EventArgs<int, bool>(n, complete));
}

// The loop goes on after the first member that has not won, so the log names all of them. Without
// hadMembers a group number nobody uses would count as complete.
bool LevelManager::CheckForGroupClear(int groupNumber) {
    bool allWon = true;
    bool hadMembers = false;
    for (const QuestHandle& handle : winConditions) {
        IQuestObject* condition = handle.Get();
        if (!condition || !condition->IsWinGroup() || condition->WinGroupNumber() != groupNumber) continue;
        hadMembers = true;
        if (!condition->HasWon()) {
            Platform::Log::Info("Not won jet: " + condition->LogName());
            allWon = false;
        }
    }
    Platform::Log::Info(std::string("All won: ") + BoolText(allWon) + " had group members: " + BoolText(hadMembers));
    return hadMembers && allWon;
}

bool LevelManager::CheckForLevelClear() {
    int firstLayer = 0;
    bool searching = true;
    for (const QuestHandle& handle : winConditions) {
        IQuestObject* condition = handle.Get();
        if (!condition) continue; // a piece destroyed during the level no longer counts
        if (!condition->HasWon()) {
            Platform::Log::Info("Item not reached goal: " + condition->LogName());
            return false;
        }
        const int layer = condition->CurrentGoalLayer();
        // The first layer other than -1 becomes the one that later conditions must match: layers
        // -1, 2, -1, 2 clear the level, while 2, -1, 3 fails at the 3.
        if (searching) {
            if (layer != -1) {
                firstLayer = layer;
                Platform::Log::Info("first is on goal layer: " + std::to_string(layer) + "/" + condition->LogName());
                searching = false;
            }
        } else if (layer != firstLayer && layer != -1) {
            Platform::Log::Info("goal layer wrong: " + std::to_string(layer) + "/" + condition->LogName());
            return false;
        }
    }
    Platform::Log::Warning("Level cleared!");
    return true;
}

// The filter is IsHinting, not HasWon, so a piece that is still asleep can be left out although it
// keeps the level from clearing.
std::vector<IQuestObject*> LevelManager::GetUnfinishedObjs() const {
    std::vector<IQuestObject*> out;
    for (const QuestHandle& handle : winConditions) {
        if (IQuestObject* condition = handle.Get(); condition && condition->IsHinting()) out.push_back(condition);
    }
    return out;
}

IQuestObject* LevelManager::GetRandomObj() const {
    std::vector<IQuestObject*> unfinished = GetUnfinishedObjs();
    if (unfinished.empty()) return nullptr;
    // The index is used unchecked, so the draw has to stay below the upper bound: 0 to 2 for three
    // candidates.
    const int index = Platform::Engine::Current().GetRandom().Range(0, static_cast<int>(unfinished.size()));
    return unfinished[static_cast<std::size_t>(index)];
}

void LevelManager::Reset() {
    // Both containers must be emptied together, because registered holds indices into
    // winConditions.
    winConditions.clear();
    registered.clear();
}

std::vector<IQuestObject*> LevelManager::WinConditions() const {
    std::vector<IQuestObject*> out;
    for (const QuestHandle& handle : winConditions) {
        if (IQuestObject* condition = handle.Get()) out.push_back(condition);
    }
    return out;
}

} // namespace Tovanel::ILVO
