#pragma once

#include "game/hints/HintPointer.h"

#include <span>
#include <vector>

namespace Tovanel::ILVO {

/// The manual hint pointers of a level sorted by their mode, each list in the order the pointers
/// were given. The lists hold the pointers as hint targets; the container owns none of them and
/// lives only for one choice of target.
class ManualHintsContainer {
public:
    explicit ManualHintsContainer(std::span<HintPointer* const> allHints);

    /// Copies of the three lists.
    [[nodiscard]] std::vector<IHint*> PriorityHints() const { return _priorityHints; }
    [[nodiscard]] std::vector<IHint*> MixedHints() const { return _mixedHints; }
    [[nodiscard]] std::vector<IHint*> LastHints() const { return _lastHints; }
    /// Priority, then mixed, then last targets, each target once, in first-seen order.
    [[nodiscard]] std::vector<IHint*> AllHints() const;

    // Read-only views for the target choice, which runs every release.
    [[nodiscard]] std::span<IHint* const> Priority() const { return _priorityHints; }
    [[nodiscard]] std::span<IHint* const> Mixed() const { return _mixedHints; }
    [[nodiscard]] std::span<IHint* const> Last() const { return _lastHints; }

private:
    std::vector<IHint*> _priorityHints;
    std::vector<IHint*> _mixedHints;
    std::vector<IHint*> _lastHints;
};

} // namespace Tovanel::ILVO
