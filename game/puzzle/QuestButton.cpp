/*
 * Reports a button's pushed flag with its goal layer; asking changes no state.
 */
#include "game/puzzle/QuestButton.h"

#include "platform/services/Log.h"

namespace Tovanel::ILVO {

std::pair<bool, int> QuestButton::CheckForGoal() const {
    Platform::Log::Info("BUTTON WIN");
    return {buttonPushed, goalLayer};
}

} // namespace Tovanel::ILVO
