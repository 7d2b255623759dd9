#pragma once

#include "game/hints/HintPointer.h"
#include "game/hints/ManualHintsContainer.h"

#include <span>
#include <vector>

namespace Tovanel::ILVO {

class IQuestObject;

/// The registered pointers of a hint system (not owned: they belong to the level scene).
using HintPointerList = std::vector<Platform::Handle<HintPointer>>;

/// Drops every pointer that no longer hints (or is gone), scanning from the last to the first,
/// and sorts the rest by mode, in list order.
[[nodiscard]] ManualHintsContainer GetAllManualHints(HintPointerList& manualHints);

/// The targets one hint may choose from: the priority pointers; when there are none the level's
/// unfinished pieces followed by the mixed pointers; when there are still none the last
/// pointers. Empty when nothing at all needs a hint.
[[nodiscard]] std::vector<IHint*> HintCandidates(const ManualHintsContainer& manual,
                                                 std::span<IQuestObject* const> unfinishedPieces);

/// The whole choice both hint systems make: prunes the pointers, collects the candidates with
/// the current level's unfinished pieces and draws one with the shared random generator; null
/// when there is no target at all.
[[nodiscard]] IHint* ChooseHintTarget(HintPointerList& manualHints);

/// Registers a new pointer and logs it as both hint systems do.
void AddManualHint(HintPointerList& manualHints, HintPointer* pointer);

} // namespace Tovanel::ILVO
