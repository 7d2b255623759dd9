/*
 * Picks the target of the next hint. ChooseHintTarget prunes the caller's pointer list through
 * GetAllManualHints, fetches the unfinished pieces where they matter, lets HintCandidates apply
 * the precedence and draws one entry at random. AddManualHint fills the list that later choices
 * prune.
 */
#include "game/hints/HintTargets.h"

#include "game/puzzle/LevelManager.h"
#include "game/puzzle/PuzzleTerms.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {

ManualHintsContainer GetAllManualHints(HintPointerList& manualHints) {
    // Going backwards keeps the indices still to visit valid after an erase. The caller's own list
    // shrinks, so a pointer dropped here stays out of later choices unless it is added again.
    for (std::size_t i = manualHints.size(); i-- > 0;) {
        HintPointer* pointer = manualHints[i].Get();
        if (!pointer || !pointer->IsHinting()) manualHints.erase(manualHints.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<HintPointer*> live;
    live.reserve(manualHints.size());
    for (const auto& handle : manualHints) live.push_back(handle.Get());
    return ManualHintsContainer(live);
}

std::vector<IHint*> HintCandidates(const ManualHintsContainer& manual,
                                   std::span<IQuestObject* const> unfinishedPieces) {
    std::vector<IHint*> candidates(manual.Priority().begin(), manual.Priority().end());
    if (candidates.empty()) {
        candidates.reserve(unfinishedPieces.size() + manual.Mixed().size());
        for (IQuestObject* piece : unfinishedPieces) candidates.push_back(piece);
        candidates.insert(candidates.end(), manual.Mixed().begin(), manual.Mixed().end());
    }
    if (candidates.empty()) candidates.assign(manual.Last().begin(), manual.Last().end());
    return candidates;
}

IHint* ChooseHintTarget(HintPointerList& manualHints) {
    const ManualHintsContainer manual = GetAllManualHints(manualHints);
    std::vector<IQuestObject*> unfinished;
    // The unfinished pieces are asked for only when no priority pointer decides alone.
    if (manual.Priority().empty()) {
        if (LevelManager* registry = CurrentLevelManager()) unfinished = registry->GetUnfinishedObjs();
    }
    const std::vector<IHint*> candidates = HintCandidates(manual, unfinished);
    if (candidates.empty()) return nullptr;
    // The result is used unchecked as an index, so the range must leave out its upper bound: three
    // candidates need 0 to 2.
    const int index = Platform::Engine::Current().GetRandom().Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<std::size_t>(index)];
}

void AddManualHint(HintPointerList& manualHints, HintPointer* pointer) {
    if (!pointer) return;
    manualHints.emplace_back(pointer);
    Platform::Log::Warning("Registered new Hint: " + pointer->Name() +
                           " Mode: " + HintPointer::ModeName(pointer->Mode()));
}

} // namespace Tovanel::ILVO
