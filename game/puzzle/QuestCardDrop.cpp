/*
 * Decides whether a dropped card is the wanted one and latches the first success.
 */
#include "game/puzzle/QuestCardDrop.h"

#include "game/puzzle/PuzzleTerms.h"

#include "platform/services/Log.h"

#include <string>

namespace Tovanel::ILVO {

std::pair<bool, int> QuestCardDrop::CheckForGoal(int cardNumber) {
    // With cardWaitingFor 3, drops of 2, 3 and 5 give false, true and true: the latch skips the
    // comparison.
    if (alreadyGotDrop) return {true, goalLayer};
    const bool ok = cardNumber == cardWaitingFor;
    Platform::Log::Info("I got a card drop " + std::to_string(cardNumber) +
                        " and i'm looking for: " + std::to_string(cardWaitingFor) + " so im happy: " + BoolText(ok));
    if (ok) alreadyGotDrop = true;
    return {ok, goalLayer};
}

} // namespace Tovanel::ILVO
