#pragma once

#include "platform/content/FieldReaders.h"

#include <utility>

namespace Tovanel::ILVO {

/// The behaviour of a card-drop piece (level data): it waits for one card of the collection.
class QuestCardDrop {
public:
    /// (reached, goalLayer): reached for the wanted card, and silently for every card after it.
    [[nodiscard]] std::pair<bool, int> CheckForGoal(int cardNumber);
    /// True once the wanted card was dropped.
    [[nodiscard]] bool AlreadyGotDrop() const { return alreadyGotDrop; }

    int goalLayer = 0;
    /// The number of the card this piece wants.
    int cardWaitingFor = 0;

    static void Describe(Platform::Fields<QuestCardDrop>& f) {
        f.Field("goalLayer", &QuestCardDrop::goalLayer).Field("cardWaitingFor", &QuestCardDrop::cardWaitingFor);
    }

private:
    bool alreadyGotDrop = false;
};

} // namespace Tovanel::ILVO
