/*
 * Sorts hint pointers into three lists by mode, skipping nulls, and joins them again on request in
 * order of precedence.
 */
#include "game/hints/ManualHintsContainer.h"

#include <algorithm>

namespace Tovanel::ILVO {

ManualHintsContainer::ManualHintsContainer(std::span<HintPointer* const> allHints) {
    for (HintPointer* pointer : allHints) {
        if (!pointer) continue;
        switch (pointer->Mode()) {
        case HintPointer::HintingMode::MIXED: _mixedHints.push_back(pointer); break;
        case HintPointer::HintingMode::PRIORITY: _priorityHints.push_back(pointer); break;
        case HintPointer::HintingMode::LAST: _lastHints.push_back(pointer); break;
        }
    }
}

std::vector<IHint*> ManualHintsContainer::AllHints() const {
    std::vector<IHint*> all;
    all.reserve(_priorityHints.size() + _mixedHints.size() + _lastHints.size());
    for (const auto* list : {&_priorityHints, &_mixedHints, &_lastHints}) {
        for (IHint* hint : *list) {
            // A pointer given twice sits twice in its mode list; this linear search lets only its
            // first occurrence into the joined list.
            if (std::find(all.begin(), all.end(), hint) == all.end()) all.push_back(hint);
        }
    }
    return all;
}

} // namespace Tovanel::ILVO
